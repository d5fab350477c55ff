#include "figure/AttributeFile.h"

#include "base/CLocale.h"
#include "base/Files.h"
#include "base/Projects.h"
#include "figure/Figure.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "material/ImageCache.h"
#include "material/LegacyMaterials.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "material/ParticleEmitter.h"
#include "material/ParticleMaterial.h"
#include "render/ProjectionMaps.h"

#include <cstring>

SurfaceValues DefaultSurface;

namespace {

constexpr const char* kAttributeTag = "ATTR";
constexpr const char* kDefaultMaterial = "default";
constexpr const char* kNoMaps = "nosurface";
constexpr float kLayerFrame = 1.0f;
// Map modes of a record.
constexpr std::int16_t kWithoutMaps = 1;
constexpr std::int16_t kWithMaps = 2;
// The kinds from here on are stored by their file name; 90 is an old kind stored as values.
constexpr std::int16_t kFirstNamedKind = 80;
constexpr std::int16_t kLastOldKind = 90;
// How an image of a map is looked up.
constexpr std::uint16_t kMapImageOptions = 3;

bool StoredByName(int kind) {
    return kind >= kFirstNamedKind && kind != kLastOldKind;
}

bool IsDefaultLayer(const MaterialLayer* layer) {
    return layer != nullptr && layer->material != nullptr &&
           layer->material->name.FileNamePart().Equals(String(kDefaultMaterial));
}

MaterialLayer* NewDefaultLayer(const SurfaceValues& values) {
    return FindOrLoadMaterialNamed(kDefaultMaterial, &values, kLayerFrame);
}

// The surface values a material is stored by; the defaults for one that has none.
SurfaceValues StoredSurface(const MaterialNode* material) {
    if (const auto* constant = dynamic_cast<const ConstantMaterial*>(material))
        return constant->surface;
    SurfaceValues values;
    InitSurfaceValues(values);
    return values;
}

class AttributeReader {
public:
    AttributeReader(DocumentReader& lines, std::int16_t version, std::int16_t pathMode,
                    Segment* root)
        : lines(lines), version(version), pathMode(pathMode), root(root) {}

    DocumentReader& lines; // the header read already

    std::int16_t version;
    std::int16_t pathMode;
    Segment* root;
    // The last old procedural material a record made: it reads its own lines after the
    // record.
    MaterialNode* lastOldMaterial = nullptr;

    // One layer record into *slot; false at a missing or unscannable line.
    bool ReadMaterialLayer(MaterialLayer** slot) {
        const char* line = lines.NextLine();
        std::int16_t kind = 0;
        if (line == nullptr || ScanNumbers(line, &kind) != 1)
            return false;
        SurfaceValues values;
        InitSurfaceValues(values);
        MaterialLayer* layer = nullptr;
        if (StoredByName(kind)) {
            const char* name = lines.NextLine();
            if (name == nullptr)
                return false;
            String resolved(name);
            if (resolved.Length() != 0 && ResolvePath(pathMode, &resolved) != 0)
                layer = FindOrLoadMaterial(resolved, &values, kLayerFrame);
            else
                layer = NewDefaultLayer(values);
        } else {
            if (!ReadSurfaceValues(line, &values))
                return false;
            layer = LayerOfValues(kind, values);
        }
        if (layer == nullptr)
            return false;
        // Every later use of a layer expects a material.
        if (layer->material == nullptr) {
            FreeLayerList(layer);
            if ((layer = NewDefaultLayer(values)) == nullptr)
                return false;
        }
        *slot = layer;
        layer->scale = 1.0f;
        if (version < 6)
            return true;
        line = lines.NextLine();
        return line != nullptr && ScanNumbers(line, &layer->scale, &layer->flag) == 2;
    }

    // A record of version 4 and up; false at its end of file before a record starts too,
    // with *atEnd set.
    bool ReadSegmentAttributes(bool* atEnd) {
        const char* line = lines.NextLine();
        *atEnd = line == nullptr;
        if (line == nullptr)
            return false;
        String name(line);
        ResolvePath(pathMode, &name);
        Segment* segment = FindUnsurfacedSegment(root, name);
        Segment scratch;
        const bool read = ReadRecordBody(segment != nullptr ? segment : &scratch);
        FreeMapList(&scratch.projectionMaps);
        FreeLayerList(scratch.layers);
        scratch.layers = nullptr;
        return read;
    }

    // The records of versions 1 to 3, which follow the tree: the children first in versions
    // 1 and 2, the segment first in version 3.
    bool ReadAttributesOld(Segment* first) {
        for (Segment* s = first; s != nullptr; s = s->nextSibling) {
            if (version < 3 && !ReadAttributesOld(s->firstChild))
                return false;
            if (!ReadOldRecord(s))
                return false;
            if (version >= 3 && !ReadAttributesOld(s->firstChild))
                return false;
        }
        return true;
    }

private:
    // The nine values line after the kind's own; the tripled fields take one value each.
    bool ReadSurfaceValues(const char* kindLine, SurfaceValues* v) {
        std::int16_t kind = 0;
        ScanNumbers(kindLine, &kind, &v->roughness, &v->specularity, &v->refraction);
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        float transparency = v->transparency[0];
        float ambiance = v->ambiance[0];
        float reflectivity = v->reflectivity[0];
        ScanNumbers(line, &transparency, &v->specularColor[0], &v->specularColor[1], &ambiance,
                    &reflectivity, &v->specularColor[2], &v->color[0], &v->color[1], &v->color[2]);
        for (int i = 0; i < 3; ++i) {
            v->transparency[i] = transparency;
            v->ambiance[i] = ambiance;
            v->reflectivity[i] = reflectivity;
        }
        if (v->specularColor[0] == 0.0f && v->specularColor[1] == 0.0f &&
            v->specularColor[2] == 0.0f) {
            for (float& c : v->specularColor)
                c = 1.0f;
        }
        return true;
    }

    // Old procedural kinds become their material, named "default"; every other kind a
    // constant "default" material of the values.
    MaterialLayer* LayerOfValues(std::int16_t kind, const SurfaceValues& values) {
        if (!IsLegacyMaterialKind(kind))
            return NewDefaultLayer(values);
        ConstantMaterial* material = NewLegacyMaterial(kind);
        if (material == nullptr)
            return nullptr;
        material->surface = values;
        material->name = String(kDefaultMaterial);
        material->frame = kLayerFrame;
        lastOldMaterial = material;
        return AddMaterial(material);
    }

    // The first segment in pre-order with that model file name that has no layers yet.
    static Segment* FindUnsurfacedSegment(Segment* first, const String& name) {
        for (Segment* s = first; s != nullptr; s = s->nextSibling) {
            if (s->layers == nullptr && ResolvedName(s->fileName).Equals(name))
                return s;
            if (Segment* below = FindUnsurfacedSegment(s->firstChild, name))
                return below;
        }
        return nullptr;
    }

    // "map mode, flag byte, layer count": the flag byte when two numbers scan, one layer when
    // the count is missing.
    bool ReadCounts(Segment* s, std::int16_t* mapMode, std::int16_t* count) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        std::int16_t flags = 0;
        *mapMode = 0;
        *count = 1;
        if (ScanNumbers(line, mapMode, &flags, count) >= 2)
            s->renderFlags = static_cast<std::uint8_t>(flags);
        return true;
    }

    // A line with one number, read and dropped.
    bool SkipNumberLine() {
        const char* line = lines.NextLine();
        float dropped = 0.0f;
        return line != nullptr && ScanNumbers(line, &dropped) == 1;
    }

    bool ReadRecordBody(Segment* s) {
        std::int16_t mapMode = 0;
        std::int16_t count = 0;
        if (!ReadCounts(s, &mapMode, &count) || !ReadLayers(s, count) || !ReadMaps(s, mapMode))
            return false;
        return version >= 6 || SkipNumberLine();
    }

    bool ReadOldRecord(Segment* s) {
        std::int16_t mapMode = 0;
        std::int16_t count = 0;
        lastOldMaterial = nullptr;
        if (!ReadCounts(s, &mapMode, &count) || !ReadLayers(s, count))
            return false;
        s->currentLayer = s->layers != nullptr ? s->layers->next : nullptr;
        if (!ReadMaps(s, mapMode))
            return false;
        if (lastOldMaterial != nullptr)
            lastOldMaterial->ReadParameters(lines.Stream());
        return version < 2 || SkipNumberLine();
    }

    bool ReadLayers(Segment* s, std::int16_t count) {
        MaterialLayer** tail = &s->layers;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        for (std::int16_t i = 0; i < count; ++i) {
            if (!ReadMaterialLayer(tail))
                return false;
            tail = &(*tail)->next;
        }
        return true;
    }

    bool ReadMaps(Segment* s, std::int16_t mapMode) {
        if (mapMode == kWithoutMaps)
            return lines.NextLine() != nullptr;
        if (mapMode != kWithMaps)
            return true;
        std::int16_t count = 0;
        if (!lines.ReadShort(&count))
            return false;
        ProjectionMap** tail = &s->projectionMaps;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        for (std::int16_t i = 0; i < count; ++i) {
            ProjectionMap* map = AllocProjectionMap();
            if (map == nullptr)
                return false;
            const bool read = version >= 4 ? ReadMap(map) : ReadOldMap(map);
            if (!read) {
                FreeProjectionMap(map);
                return false;
            }
            *tail = map;
            tail = &map->next;
        }
        return true;
    }

    // The type and the projection are 16-bit values of which the byte fields keep the low
    // half; a map read from a file shows no image of its own in the interface.
    bool ReadTypeAndProjection(ProjectionMap* map,
                               bool (AttributeReader::*between)(ProjectionMap*)) {
        std::int16_t type = 0;
        std::int16_t projection = 0;
        if (!lines.ReadShort(&type) || !(this->*between)(map) || !lines.ReadShort(&projection))
            return false;
        map->mapType = static_cast<std::uint8_t>(type);
        map->projection = static_cast<std::uint8_t>(projection);
        map->imageForInterface = 0;
        return true;
    }

    bool ReadRepeats(ProjectionMap* map) {
        const char* line = lines.NextLine();
        return line != nullptr && ScanNumbers(line, &map->repeatX, &map->repeatY) == 2;
    }

    bool ReadOldRepeat(ProjectionMap* map) {
        if (!lines.ReadShort(&map->repeatX))
            return false;
        map->repeatY = map->repeatX;
        return true;
    }

    bool ReadMap(ProjectionMap* map) {
        if (!ReadTypeAndProjection(map, &AttributeReader::ReadRepeats))
            return false;
        std::int16_t dropped = 0;
        const char* line = lines.NextLine();
        if (line == nullptr || ScanNumbers(line, &map->value, &dropped) != 2)
            return false;
        ImageSequenceSettings& q = map->sequence;
        line = lines.NextLine();
        if (line == nullptr ||
            ScanNumbers(line, &q.wait, &q.start, &q.end, &q.step, &q.hold, &q.playMode) != 6)
            return false;
        return ReadMapImage(map);
    }

    bool ReadOldMap(ProjectionMap* map) {
        if (!ReadTypeAndProjection(map, &AttributeReader::ReadOldRepeat))
            return false;
        map->value = 1.0f;
        if (version >= 2) {
            std::int16_t dropped = 0;
            const char* line = lines.NextLine();
            if (line == nullptr)
                return false;
            ScanNumbers(line, &map->value, &dropped);
        }
        map->sequence = ImageSequenceSettings{};
        if (!ReadMapImage(map))
            return false;
        return version >= 2 || lines.NextLine() != nullptr;
    }

    // A name that does not resolve leaves the map without an image; one the image cache
    // has no record for fails the record.
    bool ReadMapImage(ProjectionMap* map) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        String name(line);
        if (name.Length() == 0 || ResolvePath(pathMode, &name) == 0)
            return true;
        map->image = FindOrLoadImage(name, 0, kMapImageOptions);
        return map->image != nullptr;
    }
};

// ---- writing ------------------------------------------------------------------------

void WriteMaterialLayer(std::FILE* f, const MaterialLayer* layer) {
    const MaterialNode* material = layer->material;
    const int kind = material != nullptr ? material->Kind() : kConstantMaterialKind;
    if (StoredByName(kind)) {
        WriteLine(f, "%d ", kind);
        const String stored = StoredName(material->name);
        WriteLine(f, "%s", stored.CStr() != nullptr ? stored.CStr() : "");
    } else {
        const SurfaceValues v = StoredSurface(material);
        const float refraction = v.transparency[0] != 0.0f ? v.refraction : 1.0f;
        WriteLine(f, "%d %g %g %g", 0, v.roughness, v.specularity, refraction);
        WriteLine(f, "%g %g %g %g %g %g %g %g %g", v.transparency[0], v.specularColor[0],
                  v.specularColor[1], v.ambiance[0], v.reflectivity[0], v.specularColor[2],
                  v.color[0], v.color[1], v.color[2]);
    }
    WriteLine(f, "%g %hd", layer->scale, layer->flag);
}

void WriteMap(std::FILE* f, const ProjectionMap* map) {
    WriteLine(f, "%d", static_cast<int>(map->mapType));
    WriteLine(f, "%d %d", static_cast<int>(map->repeatX), static_cast<int>(map->repeatY));
    WriteLine(f, "%d", static_cast<int>(map->projection));
    WriteLine(f, "%g %hd", map->value, static_cast<std::int16_t>(0));
    const ImageSequenceSettings& q = map->sequence;
    WriteLine(f, "%hd %hd %hd %hd %hd %hd", q.wait, q.start, q.end, q.step, q.hold, q.playMode);
    const String stored = map->image != nullptr ? StoredName(map->image->fileName) : String();
    WriteLine(f, "%s", stored.CStr() != nullptr ? stored.CStr() : "");
}

template <class Record> long CountList(const Record* first) {
    long n = 0;
    for (const Record* r = first; r != nullptr; r = r->next)
        ++n;
    return n;
}

bool CountsFit(const Segment* first) {
    for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (!FitsShort(CountList(s->layers)) || !FitsShort(CountList(s->projectionMaps)) ||
            !CountsFit(s->firstChild))
            return false;
    }
    return true;
}

// ---- particle materials -------------------------------------------------------------

ParticleMaterial* FirstLayerParticles(const Segment* s) {
    if (s->layers == nullptr || s->layers->material == nullptr ||
        s->layers->material->Kind() != kParticleMaterialKind)
        return nullptr;
    return static_cast<ParticleMaterial*>(s->layers->material);
}

// The emitter takes copies of the segment's layers: a list has one owner.
void HandLayersToEmitter(Segment* s, ParticleEmitter* emitter) {
    MaterialLayer* copies = nullptr;
    MaterialLayer** tail = &copies;
    for (const MaterialLayer* layer = s->layers; layer != nullptr; layer = layer->next) {
        auto* copy = new MaterialLayer(layer->material);
        if (copy == nullptr)
            break;
        copy->scale = layer->scale;
        copy->flag = layer->flag;
        *tail = copy;
        tail = &copy->next;
    }
    FreeLayerList(emitter->layers);
    emitter->layers = copies;
}

} // namespace

std::int16_t LoadAttributeFile(Figure* figure) {
    SetBaseDirectory(figure->fileName.DirectoryPart());
    const ScopedStream f(OpenProjectStream(SideFileName(figure->fileName, ".att").CStr(), "r"));
    std::int16_t result = kAttributesCannotLoad;
    if (f != nullptr) {
        DocumentReader lines(f.get());
        DocumentHeader h;
        const char* line = lines.NextLine();
        if (line != nullptr &&
            CLocaleScan(line, "%255s %hd %hd %hd %hd %hd %hd", h.tag, &h.version, &h.numbers[0],
                        &h.numbers[1], &h.numbers[2], &h.numbers[3], &h.numbers[4]) == 7) {
            if (std::strncmp(h.tag, kAttributeTag, 4) != 0)
                result = kAttributesWrongTag;
            else if (lines.NextLine() != nullptr)
                result = kAttributesRead;
        }
        if (result == kAttributesRead) {
            AttributeReader reader(lines, h.version, h.PathPlatform(), figure->root);
            bool read = true;
            if (h.version < 4) {
                read = reader.ReadAttributesOld(figure->root);
            } else {
                bool atEnd = false;
                while (reader.ReadSegmentAttributes(&atEnd)) {
                }
                read = atEnd;
            }
            if (!read)
                result = kAttributesBadRecord;
        }
    }
    if (result == kAttributesBadRecord)
        AttachParticleLayers(figure->root);
    EnsureDefaultLayers(figure->root);
    return result;
}

bool SaveAttributeFile(Figure* figure) {
    if ((figure->changeBits & kFigureAttributesChanged) == 0)
        return true;
    if (!CountsFit(figure->root)) {
        ShowTooManyToSave();
        return false;
    }
    SetBaseDirectory(figure->fileName.DirectoryPart());
    SafeFileWriter writer = OpenDocumentWriter(SideFileName(figure->fileName, ".att"));
    if (!writer.IsOpen())
        return false;
    WriteDocumentHeader(writer.Stream(), kAttributeTag, kAttributeFileVersion);
    WriteSegmentAttributes(writer.Stream(), figure->root);
    if (!writer.Commit())
        return false;
    figure->changeBits &= static_cast<std::uint8_t>(~kFigureAttributesChanged);
    return true;
}

void WriteSegmentAttributes(std::FILE* stream, const Segment* first) {
    for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
        const String stored = StoredName(s->fileName);
        WriteLine(stream, "%s", stored.CStr() != nullptr ? stored.CStr() : "");
        const bool maps = s->projectionMaps != nullptr;
        WriteLine(stream, "%d %hd %hd", maps ? kWithMaps : kWithoutMaps,
                  static_cast<std::int16_t>(s->renderFlags),
                  static_cast<std::int16_t>(CountList(s->layers)));
        for (const MaterialLayer* layer = s->layers; layer != nullptr; layer = layer->next)
            WriteMaterialLayer(stream, layer);
        if (!maps) {
            WriteLine(stream, "%s", kNoMaps);
        } else {
            WriteLine(stream, "%d", static_cast<int>(CountList(s->projectionMaps)));
            for (const ProjectionMap* map = s->projectionMaps; map != nullptr; map = map->next)
                WriteMap(stream, map);
        }
        WriteSegmentAttributes(stream, s->firstChild);
    }
}

void EnsureDefaultLayers(Segment* first) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (!IsDefaultLayer(s->layers)) {
            if (MaterialLayer* layer = NewDefaultLayer(DefaultSurface)) {
                layer->next = s->layers;
                s->layers = layer;
            }
        }
        EnsureDefaultLayers(s->firstChild);
    }
}

void AttachParticleLayers(Segment* first) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        AttachParticleLayers(s->firstChild);
        if (s->layers == nullptr)
            continue;
        ParticleMaterial* particles = FirstLayerParticles(s);
        if (particles == nullptr)
            return;
        if (particles->emitter != nullptr)
            HandLayersToEmitter(s, particles->emitter);
        MaterialLayer** tail = &s->layers;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = NewDefaultLayer(DefaultSurface);
    }
}

void FreeSegmentSurfaces(Segment* first) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        FreeMapList(&s->projectionMaps);
        FreeLayerList(s->layers);
        s->layers = nullptr;
        s->currentLayer = nullptr;
        FreeSegmentSurfaces(s->firstChild);
    }
}
