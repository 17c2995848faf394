/*
 * TDM names the alias and database, registers itself as the run's module and checks the alias
 * registry. With the alias, it closes the connection and keeps it open once opened. Without the
 * alias, it shows the advice and sets StartupFailed. DM() returns the registered module.
 */
#include "Fun/DMUnit.h"

#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "platform/db/AliasRegistry.h"
#include "platform/db/Installer.h"

namespace {
TDM* g_dm = nullptr;
}

const QString kMissingAliasAdvice = QStringLiteral(
    "1.没有找到软件设置的数据库连接参数，如果操作系统是Window7 或 "
    "以上的操作系统，用鼠标右键点桌面软件图标，在弹出的菜单里点属性，点兼容方式，把 以管理员身份运行此软件 "
    "打勾,然后重新打开软件。\n\r2."
    "如果打勾后还提示此信息，或者是XP操作系统提示此信息，就要重新安装软件，如果有录"
    "入的数据，不要卸载和删除以前装的软件，换个盘重新安装，不要覆盖以前的软件，安装好后用最新的数据备份恢复数"
    "据");

TDM::TDM() {
    MainDatabase.AliasName = kProgramAliasName;
    MainDatabase.DatabaseName = kProgramDatabaseName;
    // Registration comes before the check, so DM() returns this module even when the alias is
    // missing.
    g_dm = this;
    if (AliasRegistry::Exists(MainDatabase.AliasName)) {
        MainDatabase.Close();
        MainDatabase.KeepConnection = true;
    } else {
        ShowInfoBox(kMissingAliasAdvice);
        Shared().StartupFailed = true;
    }
}

TDM::~TDM() {
    MainDatabase.CloseDataSets();
    MainDatabase.Close();
    // The pointer is cleared only if it still names this module.
    if (g_dm == this)
        g_dm = nullptr;
}

TDM* DM() {
    return g_dm;
}
