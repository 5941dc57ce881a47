/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_SLICEBUDGET_P_H
#define ORTHON_SLICEBUDGET_P_H

namespace Orthon
{

// The time one slice of background checking (the highlighter's and the
// background checker's) may take before it yields to the event loop: short
// enough that typing and scrolling stay smooth.
constexpr int SliceBudgetMs = 6;

} // namespace Orthon

#endif
