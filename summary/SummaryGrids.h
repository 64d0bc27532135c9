#pragma once

#include "EditableListGrid.h"

// Column tables and stores of the summary window's three lists; a column's number is its
// position in the grid.
namespace SummaryGrids {

ListLayout WorkHistoryLayout(); // dxbursar, rows of t_bursar
ListStore WorkHistoryStore();
ListLayout AwardsLayout(); // dxrew, rows of t_award
ListStore AwardsStore();
ListLayout WorksLayout(); // dxsubject, every t_art row of the applicant, read-only
ListStore WorksStore();

namespace History {
inline constexpr int Start = 7, End = 8, Unit = 9, Position = 10;
}
namespace Awards {
inline constexpr int Name = 6, Time = 7, Place = 8;
}
namespace Works {
inline constexpr int Title = 8, Journal = 9, Number = 10, Published = 11, Author = 12;
}

} // namespace SummaryGrids
