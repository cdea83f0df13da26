#include "editors/gui/tab_separated_text.h"

namespace strovane::editors {

namespace {

QString quotedIfNeeded(const QString& cell) {
    const bool needsQuotes = cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n')) ||
                             cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('"'));
    if (!needsQuotes)
        return cell;
    QString quoted = cell;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString toTabSeparated(const QList<QStringList>& rows) {
    if (rows.size() == 1 && rows.front().size() == 1)
        return quotedIfNeeded(rows.front().front());
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            text += quotedIfNeeded(row[c]);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QList<QStringList> fromTabSeparated(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool cellStarted = false; // the row has a cell in progress, even an empty one
    while (i < n) {
        const QChar c = text[i];
        if (!cellStarted && cell.isEmpty() && c == QLatin1Char('"')) {
            // A quoted cell: up to the quote that is not doubled.
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        cell += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
            cellStarted = true;
            continue;
        }
        if (c == QLatin1Char('\t')) {
            row << cell;
            cell.clear();
            cellStarted = false;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            cellStarted = false;
            i += (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ? 2 : 1;
            continue;
        }
        cell += c;
        cellStarted = true;
        ++i;
    }
    // The last row, unless the text ended with its line break.
    if (cellStarted || !row.isEmpty() || !cell.isEmpty() || rows.isEmpty())
        rows << (row << cell);
    if (text.isEmpty())
        rows.clear();
    return rows;
}

} // namespace strovane::editors
