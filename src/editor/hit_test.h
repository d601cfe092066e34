#pragma once
// Which element lies under a grid point of the model: a click, the start of
// a drag, a right click with the left button held, a click in delete mode
// and a double click all ask here.
//
// The scan runs round robin from the current element: the current one is
// tested first, then the elements after it, then those from the first row
// on, so that of stacked elements the one just worked on wins and a
// repeated click finds the same element again.  Only live head rows count;
// elements not active for calculation are hit like any other.
//
// Tolerances are in model units: one grid step is kGridStepUnits (15) at
// every zoom, so an element is hit at the same grid points whatever the
// zoom shows.

#include <cstdint>

#include "core/model/element_table.h"
#include "drawing/element_lookup.h"
#include "elements/element_geometry.h"

namespace kalviro {

// A busbar segment is hit near its point 2 along its own direction: one
// grid step up and down for orientation 0, left and right for any other.
bool SEARCHBUSBAR(std::int32_t orient, ModelPoint p2, ModelPoint click);
// The protection relay's box: 1.5 grid steps left to 2.5 right of point 2,
// and from point 2 three grid steps down.
bool SEARCHPROBEX(ModelPoint p2, ModelPoint click);
// A meter's box from point 1 to point 2 moved one grid step outward by the
// orientation (0 right and up, 1 left and up, 2 left and down, any other
// right and down).
bool SEARCHMETER(std::int32_t orient, ModelPoint p1, ModelPoint p2, ModelPoint click);
// Every other kind: the rectangle spanned by the two points, edges
// included (the point itself when both coincide).
bool SEARCHOTHER(ModelPoint p1, ModelPoint p2, ModelPoint click);

// Whether the element of head row `row` is hit at `click` by its kind's test.
bool elementHit(const ElementTable& table, std::int32_t row, ModelPoint click);

// SEARCH: the head row of the element under `click`, or -1.  The table's
// current row (0 or beyond the rows in use is no error) is where the scan
// begins.  Changes nothing.
std::int32_t SEARCH(const ElementTable& table, ModelPoint click);
// The same answer from the elements near `click` that `lookup` holds
// instead of a scan of every row.
std::int32_t SEARCH(const ElementTable& table, ElementLookup& lookup, ModelPoint click);

}  // namespace kalviro
