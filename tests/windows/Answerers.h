#pragma once

#include "MessageBoxes.h"
#include "SaveDialog.h"

#include <vector>

namespace garvina {

// While it lives, records every box and answers it without showing anything: a confirmation
// gets `confirmationAnswer`, any other box "Tamam". Puts the answerer before it back.
class BoxRecorder {
public:
    explicit BoxRecorder(BoxAnswer confirmationAnswer = BoxAnswer::Yes);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    BoxAnswer confirmationAnswer;
    std::vector<ShownBox> boxes;

private:
    BoxAnswerer previous_;
};

// While it lives, every save dialog is answered by `answerer`; then the one before is back.
class ScopedSaveAnswerer {
public:
    explicit ScopedSaveAnswerer(SaveAnswerer answerer)
        : previous_(installSaveAnswerer(std::move(answerer))) {}
    ~ScopedSaveAnswerer() { installSaveAnswerer(std::move(previous_)); }
    ScopedSaveAnswerer(const ScopedSaveAnswerer&) = delete;
    ScopedSaveAnswerer& operator=(const ScopedSaveAnswerer&) = delete;

private:
    SaveAnswerer previous_;
};

} // namespace garvina
