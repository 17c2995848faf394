#pragma once
// Writes one worksheet of given cells into a new Excel workbook (.xlsx) with
// libxlsxwriter. What goes into which cell is decided by the caller; this layer
// only writes it. The workbook is first written whole into a staging folder
// and then put in place through QSaveFile, so a failed write leaves no part of
// a workbook under the target's name.

#include <QList>
#include <QString>

struct TXlsxCell {
    enum TKind {
        ckNumber, // a number cell
        ckText,   // a string cell in the general format
        ckAtText, // a string cell with the text format "@" (number format 49)
    };
    int Row = 1;    // from 1
    int Column = 1; // from 1
    TKind Kind = ckText;
    QString Value; // the text of a string cell
    double Number = 0;
};

// A worksheet name Excel accepts: each of []:*?/\ becomes "_", apostrophes at
// either end are dropped, the name is cut to 31 characters; an empty result
// becomes "Sheet1" and the reserved "History" gets a "_".
QString ValidSheetName(const QString& name);

// Writes a workbook of one worksheet named `sheetName` (a valid name) holding
// `cells` in order (a later cell at the same place replaces an earlier one) to
// `fileName`, replacing that file. False, with the reason in `error` when
// given, when the workbook could not be written; the target is then unchanged.
bool WriteXlsxWorkbook(const QString& fileName, const QString& sheetName, const QList<TXlsxCell>& cells,
                       QString* error = nullptr);
