#pragma once
// DXF import: the 3DFACE and POLYLINE entities of a DXF file become a spline network.
//
// Every edge becomes a two-point spline whose ends are stacked with the points already at
// the same places; edges that continue each other are then joined into longer splines,
// loops closed, the model scaled to 300 units and degenerate splines dropped. The patch
// finder then finds the faces again as patches. Tangents are left to the caller.
//
// The file is read as pairs of lines, a group code (a whole number) and its value, as every
// release writes them: what an entity carries before its first coordinate (handles, owners,
// subclass markers, its layer) is passed over. A polyline that is a polygon mesh gives the
// edges of its grid, and a polyface mesh the edges of its faces. A line longer than 255
// characters ends the read as malformed.

#include "base/String.h"
#include "base/Vector3.h"

struct ControlPoint;
struct Spline;

// The spline list that the next import, or the next edges and faces added, append to; null
// lets go of a list that is about to go away (imports then fail).
void SetDxfDestination(Spline** slot);
// 1 imported, 0 failed: a file that cannot be opened or is malformed, or Esc. What was made
// before a failure stays in the destination for the caller to free.
int ImportDxf(const String& name);

// One entity from the open file, its name line just read; 1 or 0.
int ReadDxf3DFace();
int ReadDxfPolyline();
// 1, also when the edge exists already; 0 on Esc or when memory runs out.
int AddDxfEdge(const Vector3& a, const Vector3& b);
int AddDxfFace(const Vector3& c1, const Vector3& c2, const Vector3& c3, const Vector3& c4);
// Joins, scales and cleans up the destination; 1.
int DxfFacesToSplines();
// Its first step: joins the edges that continue each other and closes loops.
void JoinDxfSplines();

// The first point of the destination at exactly p, taken at the bottom of its stack.
ControlPoint* FindStackBottomAt(const Vector3& p);
// Among the other end points of p's stack, the one whose spline continues p's most
// straightly, with the cosine of the two directions in *turn; null when there is none.
ControlPoint* BestContinuation(ControlPoint* p, double* turn);
// The first point of p's open spline.
ControlPoint* FirstPointOfSpline(ControlPoint* p);
