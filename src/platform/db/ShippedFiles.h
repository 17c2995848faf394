#pragma once
// The report template files a new database ships with (schema/templates),
// compiled into the program; the installer writes them into the database folder.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// (file name, bytes) of every shipped template, in the order of their ids.
std::vector<std::pair<QString, QByteArray>> ShippedTemplateFiles();
