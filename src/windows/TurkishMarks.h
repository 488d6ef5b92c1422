#pragma once

class QAbstractItemView;
class QComboBox;
class QFileDialog;
class QLabel;

namespace garvina {

// The marks above Turkish capitals (the dot of "İ", the breve of "Ğ") rise above the ascent of
// the dialog font's substitutes; an item as high as the font's line, with its text in the
// middle, cuts them off.

// Makes every item of `view` a label line high (dialogLineHeight), its text set low enough in
// it for the marks to show.
void keepMarksInItems(QAbstractItemView* view);

// The same for the list that drops down from `combo`; the closed box needs nothing.
void keepMarksInPopup(QComboBox* combo);

// Room above the first line of a label of the toolkit's boxes for the marks over its capitals.
void keepMarksInLabel(QLabel* label);

// A text field draws selected text clipped to the selection's highlight, which ends below the
// marks. The name a file dialog offers, which it shows selected, is shown unselected instead,
// the cursor at its end.
void keepMarksInOfferedName(QFileDialog& dialog);

} // namespace garvina
