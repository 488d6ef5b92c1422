#pragma once

#include <glib-object.h>

#include <QList>

#include <memory>

namespace garvina::container {

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};
// An owned reference to a libgsf object.
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// Initialises libgsf once per process; safe to call from any thread.
void initialiseGsf();

// libgsf warns on stderr of every oddity it meets in a damaged file, through GLib's log and
// its printerr; while an object of this class lives, those warnings are dropped: the error we
// raise says what matters.
class QuietGsf {
public:
    QuietGsf();
    ~QuietGsf();
    QuietGsf(const QuietGsf&) = delete;
    QuietGsf& operator=(const QuietGsf&) = delete;

private:
    QList<guint> handlers_;
    GPrintFunc printer_;
};

} // namespace garvina::container
