/*
 * Picks one font for the windows and keeps it for the life of the program. The first dialogFont()
 * call registers the substitutes, asks Qt which family really answers to the original name and,
 * where it is another, shrinks the size until the listed captions fit. Later calls return that
 * same result.
 */
#include "DialogFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

#include <mutex>

namespace garvina {

namespace {

const QString originalFamily = QStringLiteral("MS Sans Serif");
constexpr int originalPixels = 11;
constexpr int smallestPixels = 8;

// The captions that leave the least room: each control was as wide as the original font's
// text, or the next control starts there.
struct TightCaption {
    const char16_t* text;
    int width;
    bool bold;
};
constexpr TightCaption tightCaptions[] = {
    {u"Sql Sunucu", 55, false},
    {u"Sunucu User", 62, false},
    {u"Sunucu Şifre", 61, false},
    {u"Tanımların Aktarılacağı Veritabanını Seçiniz :", 207, false},
    {u"Aktarılacak Excel Dosyasını (Kaynak) Seçiniz :", 218, false},
    {u"Başarıyla Aktarılan Kayıt Sayısı :", 188, true},
    {u"Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :", 297, true},
};

// Takes the font by copy, since the loop switches its weight from caption to caption.
bool captionsFit(QFont font) {
    if (QFontMetrics(font).height() > dialogLineHeight)
        return false;
    for (const TightCaption& caption : tightCaptions) {
        font.setBold(caption.bold);
        if (QFontMetrics(font).horizontalAdvance(QString::fromUtf16(caption.text)) > caption.width)
            return false;
    }
    return true;
}

QFont chooseFont() {
    QFont::insertSubstitutions(originalFamily,
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont font(originalFamily);
    font.setPixelSize(originalPixels);
    const QString found = QFontInfo(font).family();
    if (found == originalFamily)
        return font;
    // Only the size is taken over: the font keeps the original family name, so Qt goes on
    // resolving it through the substitutions.
    font.setPixelSize(substituteFont(found).pixelSize());
    return font;
}

} // namespace

QFont substituteFont(const QString& family) {
    QFont font(family);
    font.setPixelSize(originalPixels);
    // Measures at 11, 10 and 9 pixels; 8 is the floor and is returned without measuring.
    while (font.pixelSize() > smallestPixels && !captionsFit(font))
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QFont dialogFont() {
    static std::once_flag chosen;
    static QFont font;
    std::call_once(chosen, [] { font = chooseFont(); });
    return font;
}

void useDialogFont(QApplication& application) { application.setFont(dialogFont()); }

} // namespace garvina
