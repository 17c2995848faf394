#pragma once
// The five report templates a new database ships with (the rows that
// first-run setup writes into SYS_PRINT_NAME_TABLE), made from the captions
// of the default field layouts. The files under schema/templates/ are this
// generator's output; the installer writes them into a new database folder.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// A layout's columns as (field name, caption), in the layout's row order.
using TLayoutCaptions = std::vector<std::pair<QString, QString>>;

struct TShippedTemplate {
    QString PrintId;    // also the template file's name
    QString PrintIndex; // the list the template belongs to
    QString PrintName;
    QByteArray Bytes; // the template stream
};

// The employee, attendance and rewards layouts' captions the templates name.
struct TShippedCaptions {
    TLayoutCaptions Employee;
    TLayoutCaptions Attendance;
    TLayoutCaptions Rewards;
};

std::vector<TShippedTemplate> BuildShippedTemplates(const TShippedCaptions& captions);
