#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Cells as the clipboard carries them between spreadsheets and text editors: one line per row,
// tabs between cells. A cell holding a tab, a line break or a quote is written in quotes with its
// quotes doubled.
namespace strovane::editors {

// The rows as text. A single cell is written bare; several rows each end with a line break.
QString toTabSeparated(const QList<QStringList>& rows);

// The rows of the text. "\r\n", "\n" and "\r" end a row; one line break at the end of the text
// ends its last row and adds none. A cell that starts with a quote is read up to the closing quote,
// with "" standing for one quote; anything after the closing quote is kept as it stands.
QList<QStringList> fromTabSeparated(const QString& text);

} // namespace strovane::editors
