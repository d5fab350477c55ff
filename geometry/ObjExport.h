#pragma once
// The OBJ writer: the subdivided surface of a segment as vertices and faces.
//
// The subdivider hands every sub-patch to ObjAddQuad; ObjWriteAndClose welds coincident
// points, orders the faces so that each shares an edge with those before it where it can,
// turns faces to agree with their neighbours and drops degenerate ones. One file is open at
// a time, and it takes its target's place only when it is closed.

#include "base/String.h"
#include "base/Vector3.h"

#include <cstddef>
#include <cstdint>

// The point buffer's size; quads are taken while fewer than kObjPointLimit - 4 are stored.
inline constexpr std::size_t kObjPointLimit = 10000;

// True with the file open and the point buffer allocated; nothing stays open otherwise.
bool ObjOpen(const String& base, std::int16_t frame);
// False when the buffer is full.
bool ObjAddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3);
// Writes the stored quads and puts the file in place; false when a table cannot be had or
// the file not written, and then the target stays as it was.
bool ObjWriteAndClose();
// Drops the open file and the stored quads.
void ObjAbandon();

// The order in which the writer places quads, given as four 1-based vertex indices each:
// every quad that shares an edge with those placed before it as soon as it does, the
// others after. Fills `placed` with quad numbers and answers how many were placed.
std::size_t OrderObjQuads(const std::uint16_t* faces, std::size_t quads, std::uint16_t* placed);

// The quads stored so far, and dropping those stored after a mark.
std::size_t ObjMark();
void ObjRewind(std::size_t mark);
