#pragma once

#include <exception>
#include <utility>

// The one guard between Qt's event loop and a handler of ours, which nothing
// may cross: whatever the handler throws is handed to report, which says it
// (in the window, in the error box) and goes no further. Should report itself
// throw (too little memory even to say so), the saying is lost, not the program.
template<class Work, class Report>
void guarded(Work &&work, Report &&report) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        try {
            std::forward<Report>(report)(std::current_exception());
        } catch (...) {
        }
    }
}
