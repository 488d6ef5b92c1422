#pragma once

#include "MessageBoxes.h"
#include "PasswordBox.h"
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

// While it lives, every password box is answered in turn by `answers` (nothing: cancelled
// once they run out), and what the boxes said is kept; then the answerer before is back.
class PasswordRecorder {
public:
    explicit PasswordRecorder(std::vector<std::optional<QString>> answers)
        : answers_(std::move(answers)),
          previous_(installPasswordAnswerer([this](const QString& text) {
              asked.push_back(text);
              return asked.size() <= answers_.size() ? answers_[asked.size() - 1] : std::nullopt;
          })) {}
    ~PasswordRecorder() { installPasswordAnswerer(std::move(previous_)); }
    PasswordRecorder(const PasswordRecorder&) = delete;
    PasswordRecorder& operator=(const PasswordRecorder&) = delete;

    std::vector<QString> asked;

private:
    std::vector<std::optional<QString>> answers_;
    PasswordAnswerer previous_;
};

} // namespace garvina
