#pragma once

class QWidget;

namespace orvane {

// Tab goes through the controls under `root` in the order their layouts place them, top to
// bottom and leading to trailing, however late each was made: Qt chains a control in the order
// of making, so one made for a later reading (a remedy button, a row of a finished scan) would
// otherwise be reached last wherever it shows. The first control keeps its place in the chain;
// hidden ones are ordered too, ready for when they show.
void tabInLayoutOrder(QWidget& root);

} // namespace orvane
