#pragma once
// The material list: every material the scene has asked for, by name, loaded once and kept
// until the scene is cleared. Each request gets a layer of its own on the shared material.
//
// Names compare without regard to letter case. "default" is never shared: every request
// for it makes a constant material of the requester's surface values.

#include "base/String.h"
#include "material/SurfaceValues.h"

struct MaterialLayer;
struct MaterialNode;

// The head of the list of roots, linked through MaterialNode::next, appended at the tail.
extern constinit MaterialNode* MaterialList;

// A new layer on the material of that name: a listed one (brought to the frame when its
// frame differs, particle materials excepted), else a particle material from an "IMAT"
// file, else a material tree from the file, else, for "default" and for a file that cannot
// be read, a new constant material of the surface values (the defaults when there are
// none). A particle material that cannot be read, or has no emitter, gives a layer without
// a material. Null only when the layer cannot be allocated.
MaterialLayer* FindOrLoadMaterial(const String& name, const SurfaceValues* values, float frame);
MaterialLayer* FindOrLoadMaterialNamed(const char* name, const SurfaceValues* values, float frame);
// As FindOrLoadMaterial, for a name that must be a material file: null, with nothing added,
// for "default", for a file that gives no material, and for a name that earlier gave a
// constant material in place of its file.
MaterialLayer* FindOrLoadMaterialFile(const String& name, float frame);
// Appends a material built elsewhere (the legacy kinds) and returns a new layer on it; null
// when the layer cannot be allocated, the material staying listed.
MaterialLayer* AddMaterial(MaterialNode* material);
// Moves every layer on `node` to `replacement` and, when `node` is a listed root, puts
// `replacement` in its place in the list; `node` is the caller's to destroy afterwards.
void ReplaceMaterialNode(MaterialNode* node, MaterialNode* replacement);
// Destroys every listed material and clears the particle flag; the hook set runs first.
void FreeAllMaterials();
// What must go before the materials do (the windows that show them); null for nothing.
using MaterialsFreedHook = void (*)();
void SetMaterialsFreedHook(MaterialsFreedHook hook);
// Brings every listed material to the frame, leaving the frames the lookups remember.
void UpdateMaterialsToFrame(float frame);
// Whether a particle material has been loaded since the list was last freed.
bool ParticleMaterialsLoaded();
