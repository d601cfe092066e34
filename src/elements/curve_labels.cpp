/*
 * Supplies the point-field labels of a two-page characteristic from one table, placed on whichever
 * pair of pages the calling kind's dialog hands it.
 */
#include "elements/curve_labels.h"

#include "elements/label_pages.h"

namespace kalviro {

namespace {

using namespace label_line;

// Page numbers here are relative: 1 is the page passed to writeCurvePointLabels and 2 the page
// after it.
constexpr LabelText kCurvePoints[] = {
    {1, param(1), allLanguages("i/ib(1) [pu]")}, {1, param(2), allLanguages("i/ib(2) [pu]")},
    {1, param(3), allLanguages("i/ib(3) [pu]")}, {1, param(4), allLanguages("i/ib(4) [pu]")},
    {1, param(5), allLanguages("i/ib(5) [pu]")}, {1, param(6), allLanguages("i/ib(6) [pu]")},
    {1, param(7), allLanguages("i/ib(7) [pu]")}, {1, param(8), allLanguages("i/ib(8) [pu]")},
    {2, param(1), allLanguages("u/ub(1) [pu]")}, {2, param(2), allLanguages("u/ub(2) [pu]")},
    {2, param(3), allLanguages("u/ub(3) [pu]")}, {2, param(4), allLanguages("u/ub(4) [pu]")},
    {2, param(5), allLanguages("u/ub(5) [pu]")}, {2, param(6), allLanguages("u/ub(6) [pu]")},
    {2, param(7), allLanguages("u/ub(7) [pu]")}, {2, param(8), allLanguages("u/ub(8) [pu]")},
};

}  // namespace

// The instrument transformer passes its first page plus 2, so these labels land on its pages 3 and
// 4.
void writeCurvePointLabels(FieldLabelTable& table, int currentPage, Language language) {
  writeLabelPages(table, currentPage, language, kCurvePoints);
}

}  // namespace kalviro
