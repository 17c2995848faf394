// The designer's template records, until template storage joins.
#include "VreportFormUnit.h"

bool TVreportForm::LoadTemplateRecord() {
    return false;
}
bool TVreportForm::writeRecordData() {
    return false;
}
void TVreportForm::prepareQuery() {}
bool TVreportForm::saveToDatabase() {
    return false;
}
void TVreportForm::openFromDatabase() {}
void TVreportForm::PageSetupClick() {}
