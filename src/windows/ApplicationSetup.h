#pragma once

class QApplication;
class QCoreApplication;
class QLocale;

namespace garvina {

// What every window of the program needs before the first one opens: the program's name and
// icon, the dialog font, dialogs kept on the screen, and the toolkit's own texts (the standard
// dialogs' labels and buttons) in the user's language. No display name: the toolkit would
// append it to every window's title.
void setUpApplication(QApplication& application);

// Installs the toolkit's own translation for `locale` from the folder the system keeps it in,
// and for Turkish the texts it lacks. False where there is none; the toolkit's texts then stay
// English.
bool installToolkitTranslation(QCoreApplication& application, const QLocale& locale);

} // namespace garvina
