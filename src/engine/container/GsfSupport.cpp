/*
 * Opens libgsf containers over bytes in memory and, while a QuietGsf lives, replaces GLib's
 * process-wide log and printerr handlers with ones that do nothing.
 */
#include "GsfSupport.h"

#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <mutex>

namespace garvina::container {

namespace {

// libgsf also trips over GLib's own checks (a zip entry's impossible date).
constexpr const char* Domains[] = {"libgsf", "libgsf:msole", "libgsf:zip", "GLib", nullptr};
// G_LOG_LEVEL_ERROR is absent, so GLib's fatal errors are still reported.
constexpr auto Levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                       G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);

void ignoreMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
void ignorePrint(const gchar*) {}

} // namespace

void initialiseGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

GsfContainer openGsfContainer(QByteArrayView bytes, GsfOpener open) {
    initialiseGsf();
    GsfContainer c;
    c.input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                       gsf_off_t(bytes.size()), FALSE));
    GError* error = nullptr;
    c.root.reset(open(c.input.get(), &error));
    // The reason for a failure is dropped here; a null root is its only sign.
    g_clear_error(&error);
    return c;
}

QuietGsf::QuietGsf() : printer_(g_set_printerr_handler(ignorePrint)) {
    // The null entry is no end mark: it stands for messages logged without a domain.
    for (const char* domain : Domains)
        handlers_.append(g_log_set_handler(domain, Levels, ignoreMessage, nullptr));
}

QuietGsf::~QuietGsf() {
    g_set_printerr_handler(printer_);
    // An id is valid only with its own domain, so handlers_ must keep the order of Domains.
    for (qsizetype i = 0; i < handlers_.size(); ++i)
        g_log_remove_handler(Domains[i], handlers_[i]);
}

} // namespace garvina::container
