#pragma once

#include <glib-object.h>

#include <QByteArrayView>
#include <QList>

#include <memory>

typedef struct _GsfInfile GsfInfile;
typedef struct _GsfInput GsfInput;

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

// A container that libgsf reads from bytes in memory, which must outlive it; the root is null
// where the bytes hold no such container.
struct GsfContainer {
    GPtr<GsfInput> input;
    GPtr<GsfInfile> root;
};
using GsfOpener = GsfInfile* (*)(GsfInput*, GError**);
GsfContainer openGsfContainer(QByteArrayView bytes, GsfOpener open);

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
