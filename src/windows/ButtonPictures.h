#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace garvina {

// The pictures on the program's buttons, drawn by our own code.
enum class Picture {
    Door,        // an open door: "&Kapat"
    Help,        // a yellow question mark: "&Yardım"
    Save,        // a sheet with a red arrow down: "&Sakla"
    Format,      // a small worksheet: "Gerekli &Excel Formatı"
    Transfer,    // a green arrow into a database: "&Aktar"
    Application, // the sheet, the arrow and the database: the program's own icon
};

// The picture at size × size pixels, transparent around it.
QImage drawPicture(Picture picture, int size);
// The same picture as it shows on a disabled button.
QImage greyed(const QImage& image);

// 16 × 16 for a button, with its greyed variant in the Disabled mode.
QIcon buttonIcon(Picture picture);
// The program's icon at the sizes a desktop asks for.
QIcon applicationIcon();

// Writes the program's icon as FOLDER/hicolor/NxN/apps/garvina-aktar.png for every size, the
// layout of an icon theme. Returns false and sets *error (the file and the reason) when a file
// cannot be written.
bool writeApplicationIcons(const QString& folder, QString* error);

} // namespace garvina
