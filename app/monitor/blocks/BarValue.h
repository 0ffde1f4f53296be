#pragma once

namespace orvane {

// The steps of a progress bar that shows a fraction.
inline constexpr int barSteps = 1000;

// A fraction as a progress bar's position in thousandths: QProgressBar ignores a value
// outside its range, and readings do go past their ends (firmware reports more than 100 %).
int barValue(double fraction);

} // namespace orvane
