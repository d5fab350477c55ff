#pragma once
// The sample projects as the program's own writers make them: a figure of five lathed
// segments (a body with its head, two thighs, two shins) with the skins that join the shins
// to the thighs, its walk as an action with a skeletal frame of its passing pose, a mouth
// that opens on the head and a bend along the right thigh over the walk, and a
// choreography in which it walks along a path, seen by a camera that dollies beside it and
// aims at a target on a path, lit by a sun with a target. Its renders go to
// "Targa:walk.tga". The figure's body wears a checker material over its clay, and the
// material window previews every material on a sphere. A second scene to import into it: a
// crate on a path of the walker's path's name that tracks a target, a Bulb light, and a Spot
// light without shadows with a target. A third: three crates dropped onto a floor, one of them
// thrown sideways, simulated as rigid bodies.
//
//     folder/walk.cho
//     folder/Strider/strider.fig, .att, .ski, the five models and checker.mat
//     folder/Strider/action/stride.act and the skeletal frame passing.skf
//     folder/Strider/muscle/stride.mus and the muscle frame mouth.muf (the body's mouth)
//     folder/Strider/spine/stride.spi and the spine frame bend.spf (the right thigh's bend)
//     folder/models/sphere.prm
//     folder/stage.cho
//     folder/Crate/crate.fig, .att and crate.seg
//     folder/drop.cho
//     folder/Floor/floor.fig, .att and floor.seg
//     folder/fountain.cho
//     folder/Fountain/fountain.fig, .att, nozzle.seg and the particle material fountain.mat

#include <string>

inline constexpr const char* kSampleChoreography = "walk.cho";
inline constexpr const char* kSampleFigureFolder = "Strider";
// The model file the material window previews on, which the build puts beside the program.
inline constexpr const char* kPreviewSphere = "sphere.prm";
inline constexpr const char* kStageChoreography = "stage.cho";
inline constexpr const char* kCrateFolder = "Crate";
inline constexpr const char* kDropChoreography = "drop.cho";
inline constexpr const char* kFloorFolder = "Floor";
inline constexpr const char* kFountainChoreography = "fountain.cho";
inline constexpr const char* kFountainFolder = "Fountain";

// Writes every file into the folder, which exists; false when one could not be made.
bool WriteSampleProjects(const std::string& folder);
