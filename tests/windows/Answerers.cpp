/*
 * Notes each box shown and picks its answer while a recorder lives, then hands the earlier
 * answerer back.
 */
#include "Answerers.h"

namespace garvina {

// The answer is read from the field when a box comes, so a test may change it between boxes.
BoxRecorder::BoxRecorder(BoxAnswer answer)
    : confirmationAnswer(answer), previous_(installBoxAnswerer([this](const ShownBox& box) {
          boxes.push_back(box);
          return box.kind == BoxKind::Confirmation ? confirmationAnswer : BoxAnswer::Ok;
      })) {}

BoxRecorder::~BoxRecorder() { installBoxAnswerer(std::move(previous_)); }

} // namespace garvina
