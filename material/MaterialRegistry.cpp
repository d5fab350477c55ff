#include "material/MaterialRegistry.h"

#include "base/TextFile.h"
#include "material/MaterialFile.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/ParticleMaterial.h"
#include "render/ParticleEmitterList.h"

constinit MaterialNode* MaterialList = nullptr;

namespace {

constinit bool particleMaterialsLoaded = false;
constinit MaterialsFreedHook materialsFreedHook = nullptr;

bool IsDefaultName(const String& name) {
    return name.Equals(String("default"));
}

void Append(MaterialNode* material) {
    MaterialNode** link = &MaterialList;
    while (*link != nullptr)
        link = &(*link)->next;
    material->next = nullptr;
    *link = material;
}

MaterialNode* FindListed(const String& name, float frame) {
    if (IsDefaultName(name))
        return nullptr;
    for (MaterialNode* m = MaterialList; m != nullptr; m = m->next) {
        if (!m->name.Equals(name))
            continue;
        if (m->frame != frame) {
            m->frame = frame;
            if (m->Kind() != kParticleMaterialKind)
                m->UpdateToFrame(frame);
        }
        return m;
    }
    return nullptr;
}

// A particle material goes to the render tree only with its emitter; without one it is not
// kept.
MaterialNode* LoadParticleMaterial(const String& name) {
    ParticleMaterial* material = ReadParticleMaterial(name);
    if (material == nullptr)
        return nullptr;
    if (material->emitter == nullptr) {
        delete material;
        return nullptr;
    }
    particleMaterialsLoaded = true;
    AddParticleEmitter(material->emitter);
    Append(material);
    return material;
}

MaterialNode* LoadMaterialTree(const String& name, float frame) {
    MaterialNode* root = ReadMaterialTree(name);
    if (root == nullptr)
        return nullptr;
    root->frame = frame;
    root->UpdateToFrame(frame);
    Append(root);
    return root;
}

bool IsParticleFile(const String& name) {
    return name.Length() > 0 && FileHasTag(name.CStr(), "IMAT");
}

MaterialLayer* NewLayer(MaterialNode* material) {
    return new MaterialLayer(material);
}

} // namespace

MaterialLayer* FindOrLoadMaterial(const String& name, const SurfaceValues* values, float frame) {
    MaterialNode* material = FindListed(name, frame);
    const bool isDefault = IsDefaultName(name);
    if (material == nullptr && !isDefault && IsParticleFile(name))
        return NewLayer(LoadParticleMaterial(name));
    if (material == nullptr && !isDefault)
        material = LoadMaterialTree(name, frame);
    if (material == nullptr) {
        auto* constant = new ConstantMaterial;
        if (constant != nullptr) {
            constant->name = name;
            if (values != nullptr)
                constant->surface = *values;
            constant->frame = frame;
            Append(constant);
        }
        material = constant;
    }
    return NewLayer(material);
}

MaterialLayer* FindOrLoadMaterialNamed(const char* name, const SurfaceValues* values, float frame) {
    return FindOrLoadMaterial(String(name), values, frame);
}

MaterialLayer* FindOrLoadMaterialFile(const String& name, float frame) {
    if (name.Length() == 0 || IsDefaultName(name))
        return nullptr;
    MaterialNode* material = FindListed(name, frame);
    if (material == nullptr)
        material =
            IsParticleFile(name) ? LoadParticleMaterial(name) : LoadMaterialTree(name, frame);
    if (material == nullptr || material->Kind() == kConstantMaterialKind)
        return nullptr;
    return NewLayer(material);
}

MaterialLayer* AddMaterial(MaterialNode* material) {
    Append(material);
    return NewLayer(material);
}

void ReplaceMaterialNode(MaterialNode* node, MaterialNode* replacement) {
    RepointMaterialLayers(node, replacement);
    for (MaterialNode** link = &MaterialList; *link != nullptr; link = &(*link)->next) {
        if (*link != node)
            continue;
        replacement->next = node->next;
        node->next = nullptr;
        *link = replacement;
        return;
    }
}

void SetMaterialsFreedHook(MaterialsFreedHook hook) {
    materialsFreedHook = hook;
}

void FreeAllMaterials() {
    if (materialsFreedHook != nullptr)
        materialsFreedHook();
    while (MaterialList != nullptr) {
        MaterialNode* next = MaterialList->next;
        delete MaterialList;
        MaterialList = next;
    }
    particleMaterialsLoaded = false;
}

void UpdateMaterialsToFrame(float frame) {
    for (MaterialNode* m = MaterialList; m != nullptr; m = m->next)
        m->UpdateToFrame(frame);
}

bool ParticleMaterialsLoaded() {
    return particleMaterialsLoaded;
}
