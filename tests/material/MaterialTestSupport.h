#pragma once
// Streams holding a text, and materials built by hand, for the material tests.

#include "action/ChannelSet.h"
#include "base/Memory.h"
#include "material/MaterialFile.h"
#include "material/MaterialNode.h"

#include <cstdio>
#include <memory>
#include <string>

namespace test {

// A scratch stream holding the text, positioned at its start.
class TextStream {
public:
    explicit TextStream(const std::string& text) : file(std::tmpfile()) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
    }
    ~TextStream() { std::fclose(file); }
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    std::FILE* get() const { return file; }
    // What the readers left unread.
    std::string Rest() const {
        std::string rest;
        for (int c; (c = std::fgetc(file)) != EOF;)
            rest += static_cast<char>(c);
        return rest;
    }

private:
    std::FILE* file;
};

struct NodeDeleter {
    void operator()(MaterialNode* node) const { delete node; }
};
template <class Node> using NodePtr = std::unique_ptr<Node, NodeDeleter>;

// A constant material that sets the fields of the presence bits to the value.
inline ConstantMaterial* ConstantWith(std::uint16_t presence, float value) {
    auto* m = new ConstantMaterial;
    SurfaceValues& s = m->surface;
    s.presence = presence;
    for (int i = 0; i < 3; ++i)
        s.color[i] = s.transparency[i] = s.reflectivity[i] = s.ambiance[i] = s.specularColor[i] =
            value;
    s.roughness = s.refraction = s.specularity = value;
    return m;
}

// A channel set of the table's channels, as the material files give them.
inline ChannelSet* MaterialChannels(const char* name, std::uint8_t count, std::uint8_t kind,
                                    const float* defaults) {
    return CreateChannelSet(name, count, kind, defaults);
}

} // namespace test

namespace test {

// The text record of a channel set of `count` unkeyed channels, or with the one key given
// (channel, value at frame 1).
inline std::string ChannelSetText(const char* name, int count, int kind, int keyedChannel = -1,
                                  float keyValue = 0.0f) {
    std::string text = std::to_string(count) + " " + std::to_string(kind) + " 2\n";
    text += "-1 -1 -1 -1 0 0 5 -1 1\n";
    text += std::string(name) + "\ndummypathname\n";
    for (int i = 0; i < count; ++i) {
        text += "1\n";
        if (i == keyedChannel) {
            char key[64];
            std::snprintf(key, sizeof key, "1\n0\n0 %g 0\n0\n0\n", static_cast<double>(keyValue));
            text += key;
        } else {
            text += "0\n";
        }
    }
    return text + "0\n";
}

inline std::string MaterialHeader(const char* tag = "MATE") {
    return std::string(tag) + " 1 0 1 0 0 0\n";
}

// A node record: kind, the unused number, its set, the turbulence flag of checker and
// spherical nodes, and the child records (empty for none).
inline std::string NodeText(int kind, const std::string& channels, const std::string& childA = "",
                            const std::string& childB = "", bool turbulence = false) {
    std::string text = std::to_string(kind) + "\n0\n" + channels;
    if (kind == 84 || kind == 86) {
        text += turbulence ? "1\n" : "0\n";
        if (turbulence)
            text += ChannelSetText("TURBULENCE", 7, 11);
    }
    text += childA.empty() ? "0\n" : "1\n" + childA;
    text += childB.empty() ? "0\n" : "1\n" + childB;
    return text;
}

inline std::string AttributeText(int keyedChannel = -1, float value = 0.0f) {
    return NodeText(80, ChannelSetText("ATTRIBUTE", 12, 9, keyedChannel, value));
}

// A particle material file whose Velocity is keyed at 250.
inline std::string ParticleText() {
    return "IMAT 1 0 1 0 0 0\n87\n0\n" + ChannelSetText("PARTICLE", 10, 11, 2, 250.0f);
}

inline std::string CheckerText(const std::string& childA = "", const std::string& childB = "") {
    return NodeText(84, ChannelSetText("CHECKER", 7, 11), childA, childB);
}

// A checker whose child A is an attribute node and whose child B a noise node over two
// attribute nodes, read as the tree reader reads it; null when it does not read.
inline NodePtr<MaterialNode> ThreeLevelTree() {
    const std::string text =
        CheckerText(AttributeText(),
                    NodeText(82, ChannelSetText("NOISE", 6, 11), AttributeText(), AttributeText()));
    TextStream stream(text);
    MaterialNode* root = nullptr;
    if (!ReadMaterialNode(String("tree.mat"), &root, stream.get()))
        return nullptr;
    return NodePtr<MaterialNode>(root);
}

} // namespace test
