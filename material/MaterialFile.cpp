#include "material/MaterialFile.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSetFile.h"
#include "base/CLocale.h"
#include "base/Files.h"
#include "base/TextFile.h"
#include "geometry/DocumentLines.h"
#include "material/AttributeNode.h"
#include "material/ParticleEmitter.h"
#include "material/ParticleMaterial.h"
#include "material/PatternNodes.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* kChildName = "untitled.mat";
constexpr const char* kShapePath = "c:\\sphere.prm";

struct NodeDeleter {
    void operator()(MaterialNode* node) const { delete node; }
};
using NodeHolder = std::unique_ptr<MaterialNode, NodeDeleter>;

// "TAG n n n n n n" with a tag that begins with the four characters of `tag`.
bool ReadTaggedHeader(std::FILE* file, const char* tag) {
    DocumentReader lines(file);
    const char* line = lines.NextLine();
    char word[kTextLineSize] = {};
    std::int16_t n[6] = {};
    return line != nullptr &&
           CLocaleScan(line, "%255s %hd %hd %hd %hd %hd %hd", word, &n[0], &n[1], &n[2], &n[3],
                       &n[4], &n[5]) == 7 &&
           std::strncmp(word, tag, 4) == 0;
}

bool ReadShortLine(std::FILE* file, std::int16_t* value) {
    DocumentReader lines(file);
    return lines.ReadShort(value);
}

// A channel set from the material pool, taking the class's defaults.
bool ReadNodeChannels(std::FILE* file, ChannelSet** holder, const float* defaults) {
    const bool read = ReadChannelSet(file, holder, nullptr, PoolAllocMaterial, PoolFreeMaterial);
    if (*holder != nullptr)
        (*holder)->defaults = defaults;
    return read;
}

MaterialNode* NewNode(std::int16_t kind, const float** defaults) {
    switch (kind) {
    case kAttributeNodeKind:
        *defaults = AttributeDefaults;
        return new AttributeNode;
    case kNoiseNodeKind:
        *defaults = NoiseDefaults;
        return new NoiseNode;
    case kCheckerNodeKind:
        *defaults = CheckerDefaults;
        return new CheckerNode;
    case kSphericalNodeKind:
        *defaults = SphericalDefaults;
        return new SphericalNode;
    default:
        return nullptr;
    }
}

// The turbulence flag and, when it is set, the record of a checker or spherical node.
bool ReadTurbulence(std::FILE* file, MaterialNode* node) {
    TurbulenceRecord** slot = nullptr;
    if (auto* checker = dynamic_cast<CheckerNode*>(node))
        slot = &checker->turbulence;
    else if (auto* spherical = dynamic_cast<SphericalNode*>(node))
        slot = &spherical->turbulence;
    if (slot == nullptr)
        return true;
    std::int16_t present = 0;
    if (!ReadShortLine(file, &present))
        return false;
    if (present == 0)
        return true;
    *slot = new TurbulenceRecord;
    return *slot != nullptr && ReadNodeChannels(file, &(*slot)->channels, TurbulenceDefaults);
}

bool ReadNodeAt(const String& nodeName, MaterialNode** out, std::FILE* file, int depth);

// A child flag and, when it is set, the child's record.
bool ReadChild(std::FILE* file, MaterialNode* parent, MaterialNode** child, int depth) {
    std::int16_t present = 0;
    if (!ReadShortLine(file, &present))
        return false;
    if (present == 0)
        return true;
    if (!ReadNodeAt(String(kChildName), child, file, depth + 1))
        return false;
    (*child)->parent = parent;
    return true;
}

bool ReadNodeAt(const String& nodeName, MaterialNode** out, std::FILE* file, int depth) {
    *out = nullptr;
    if (depth > kMaxMaterialDepth)
        return false;
    std::int16_t kind = 0;
    std::int16_t unused = 0;
    if (!ReadShortLine(file, &kind) || !ReadShortLine(file, &unused))
        return false;
    const float* defaults = nullptr;
    NodeHolder node(NewNode(kind, &defaults));
    if (node == nullptr)
        return false;
    node->name = nodeName;
    node->shapePath = String(kShapePath);
    if (!ReadNodeChannels(file, &node->channels, defaults) || !ReadTurbulence(file, node.get()) ||
        !ReadChild(file, node.get(), &node->childA, depth) ||
        !ReadChild(file, node.get(), &node->childB, depth))
        return false;
    *out = node.release();
    return true;
}

} // namespace

bool ReadMaterialNode(const String& nodeName, MaterialNode** node, std::FILE* file) {
    return ReadNodeAt(nodeName, node, file, 1);
}

MaterialNode* ReadMaterialTree(const String& fileName) {
    if (fileName.Length() == 0)
        return nullptr;
    const ScopedStream file(OpenProjectStream(fileName.CStr(), "r"));
    if (file == nullptr || !ReadTaggedHeader(file.get(), "MATE"))
        return nullptr;
    MaterialNode* root = nullptr;
    if (!ReadMaterialNode(fileName, &root, file.get()))
        return nullptr;
    root->parent = nullptr;
    return root;
}

ParticleMaterial* ReadParticleMaterial(const String& name) {
    String fileName = name;
    const char* file = fileName.FindFileName();
    if (file != nullptr && std::strchr(file, '.') != nullptr)
        fileName.StripExtension();
    fileName.Append(".mat");
    if (fileName.CStr() == nullptr)
        return nullptr;
    const ScopedStream stream(OpenProjectStream(fileName.CStr(), "r"));
    std::int16_t kind = 0;
    std::int16_t unused = 0;
    if (stream == nullptr || !ReadTaggedHeader(stream.get(), "IMAT") ||
        !ReadShortLine(stream.get(), &kind) || kind != kParticleMaterialKind ||
        !ReadShortLine(stream.get(), &unused))
        return nullptr;
    auto* material = new ParticleMaterial;
    if (material == nullptr)
        return nullptr;
    NodeHolder holder(material);
    material->name = fileName;
    // The channels come first, so that a damaged file leaves no emitter behind, nor the
    // "default" material the emitter wears.
    if (!ReadNodeChannels(stream.get(), &material->channels, ParticleDefaults))
        return nullptr;
    material->emitter = new ParticleEmitter;
    holder.release();
    return material;
}
