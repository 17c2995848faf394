// Writes the shipped report templates into a folder (schema/templates in the
// source tree): qz_make_templates FOLDER
#include "report/ReportTemplate.h"
#include "tools/ShippedCaptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: qz_make_templates FOLDER\n";
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    for (const TShippedTemplate& t : BuildShippedTemplates(DefaultLayoutCaptions())) {
        QString error;
        if (!WriteFileReplacing(folder.filePath(t.PrintId), t.Bytes, &error)) {
            err << t.PrintId << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
