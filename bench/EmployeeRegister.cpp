// The employee register the benchmarks fill: rows as a real register holds
// them, made from a seeded generator so every run fills the same register.

#include "EmployeeRegister.h"

#include "platform/Gbk.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace {

// pick draws from these tables uniformly. Tables that have a weights array go through pickWeighted
// instead, and the template's shared N makes the compiler reject a weights array whose length
// differs from its words.
const char* const kSurnames[] = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭",   "何",
    "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾", "肖",   "田",
    "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜", "叶", "程", "苏", "魏", "吕", "丁", "任", "沈",   "姚",
    "卢", "姜", "崔", "钟", "谭", "陆", "汪", "范", "金", "石", "廖", "贾", "夏", "韦", "方", "欧阳", "司马"};
const char* const kGivenNames[] = {
    "伟",   "芳",   "娜",   "秀英", "敏",   "静",   "丽",   "强",   "磊",   "军",   "洋",   "勇",   "艳",
    "杰",   "娟",   "涛",   "明",   "超",   "秀兰", "霞",   "平",   "刚",   "桂英", "华",   "玉兰", "萍",
    "红",   "建华", "文",   "辉",   "力",   "鹏",   "宇",   "浩",   "婷",   "雪",   "琳",   "晨",   "欣",
    "子涵", "梓轩", "一诺", "思远", "佳怡", "嘉",   "俊",   "凯",   "海",   "波",   "斌",   "宁",   "颖",
    "慧",   "瑶",   "晶",   "帆",   "博",   "志强", "国庆", "建国", "春梅", "海燕", "雨婷", "浩然", "子豪"};
const char* const kNations[] = {"回族", "满族",     "壮族", "蒙古族", "土家族",
                                "苗族", "维吾尔族", "彝族", "藏族"};
const char* const kPlaces[] = {"江苏南京", "江苏苏州",   "江苏扬州", "浙江杭州",    "浙江宁波",
                               "山东济南", "山东青岛",   "河南郑州", "四川成都",    "湖北武汉",
                               "广东广州", "河北石家庄", "安徽合肥", "湖南长沙",    "江西南昌",
                               "福建福州", "陕西西安",   "辽宁沈阳", "黑龙江哈尔滨"};
const char* const kCities[] = {"南京市鼓楼区",   "南京市玄武区", "南京市江宁区", "苏州市姑苏区",
                               "苏州市工业园区", "无锡市梁溪区", "常州市天宁区", "扬州市广陵区",
                               "镇江市京口区",   "杭州市西湖区"};
const char* const kRoads[] = {"中山北路", "中山南路", "北京西路", "汉中路", "龙蟠路", "江东中路", "人民路",
                              "解放路",   "长江路",   "建设路",   "和平路", "新华路", "胜利路",   "文化路"};
const char* const kEstates[] = {"阳光花园", "翠苑小区", "金陵新村", "锦绣家园",
                                "幸福里",   "东方城",   "梅园新村"};
const char* const kParties[] = {"群众", "中共党员", "共青团员", "民主党派"};
// Weights are relative. These sum to 100, so the first party comes up with probability 0.60 and
// the last with 0.03.
const int kPartyWeights[] = {60, 25, 12, 3};
const char* const kEducation[] = {"本科", "大专", "硕士研究生", "高中", "中专", "博士研究生", "初中"};
const int kEducationWeights[] = {38, 27, 10, 10, 9, 2, 4};
const char* const kMajors[] = {"计算机科学与技术",   "会计学",     "工商管理",     "机械设计制造及其自动化",
                               "电气工程及其自动化", "汉语言文学", "市场营销",     "土木工程",
                               "国际经济与贸易",     "法学",       "人力资源管理", "英语",
                               "财务管理",           "护理学",     "物流管理"};
const char* const kSchools[] = {"南京大学", "东南大学", "河海大学", "南京理工大学", "南京师范大学",
                                "苏州大学", "江南大学", "扬州大学", "江苏大学",     "中国矿业大学",
                                "浙江大学", "武汉大学", "山东大学", "郑州大学",     "南京工业职业技术大学"};
const char* const kPosts[] = {"职员", "科员",   "组长", "副科长",   "科长",  "副主任",
                              "主任", "副经理", "经理", "副总经理", "总经理"};
// These also sum to 100, so each of the last two posts comes up about once in a hundred rows.
const int kPostWeights[] = {45, 20, 10, 6, 5, 4, 3, 3, 2, 1, 1};
const char* const kTitles[] = {"技术员", "助理工程师", "工程师",     "高级工程师", "助理会计师",
                               "会计师", "经济师",     "高级经济师", "助理经济师"};
const char* const kMarriage[] = {"已婚", "未婚", "离异"};
const int kMarriageWeights[] = {62, 35, 3};
const char* const kHiring[] = {"合同制", "劳务派遣", "临时工", "实习"};
const int kHiringWeights[] = {80, 12, 6, 2};
const char* const kStations[] = {"生产一线", "行政管理", "技术研发", "市场销售",
                                 "财务会计", "仓储物流", "质量检验"};
const char* const kHealth[] = {"良好", "健康", "一般"};
const char* const kHousehold[] = {"城镇", "农村"};
const char* const kRelations[] = {"配偶", "父亲", "母亲", "子女", "兄弟", "姐妹"};
const char* const kCompanies[] = {"南京恒达科技有限公司", "苏州精工机械制造有限公司", "无锡宏远物流有限公司",
                                  "常州华信电子有限公司", "扬州天成建设工程有限公司"};
const char* const kJobs[] = {"技术员", "销售代表", "会计", "文员", "操作工", "仓管员", "质检员", "项目助理"};
const char* const kHonours[] = {"年度优秀员工", "技术创新奖", "安全生产先进个人",
                                "优秀共产党员", "销售标兵",   "合理化建议奖"};
const char* const kNotes[] = {"试用期三个月",         "已办理社保转移", "外派上海分公司", "档案在人才中心",
                              "待补交学历证明复印件", "停薪留职至年底", "已签保密协议"};
const char* const kOperators[] = {"系统管理员", "人事部张敏", "人事部王丽", "行政部李强"};
const char* const kKinds[] = {"在职", "离职", "退休"};
const int kKindWeights[] = {85, 10, 5};

// Departments as the department window numbers them: three digits a level.
QStringList departments() {
    QStringList out;
    // Each top level gets five second levels, and only the first two of those get three third
    // levels. That makes 4 × (1 + 5 + 6) = 48 codes, such as 001, 001002 and 001001003, with each
    // parent listed before its children.
    for (int a = 1; a <= 4; ++a) {
        const QString top = QStringLiteral("%1").arg(a, 3, 10, QLatin1Char('0'));
        out << top;
        for (int b = 1; b <= 5; ++b) {
            const QString mid = top + QStringLiteral("%1").arg(b, 3, 10, QLatin1Char('0'));
            out << mid;
            if (b <= 2)
                for (int c = 1; c <= 3; ++c)
                    out << mid + QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
        }
    }
    return out;
}

// One employee's values by column name, made from a seeded generator so every
// run fills the same register.
class Register {
public:
    // m_table is held by reference, so the table definition must outlive the Register. The
    // department codes are built once here.
    explicit Register(const TTableDef& table) : m_table(table), m_departments(departments()) {}

    // The values of employee `i` in the table's column order; null where a real
    // register leaves the column empty (and in any column it does not know).
    std::vector<QVariant> Row(int i) {
        // Clearing first means a column set for the previous employee but skipped for this one
        // comes out null rather than stale.
        m_values.clear();
        makeEmployee(i);
        std::vector<QVariant> row;
        row.reserve(size_t(m_table.Columns.size()));
        // Columns are walked in the table's order, the same order FillEmployeeRegister names them
        // in its INSERT, so position c in the vector matches bind index c + 1.
        for (const TColumnDef& c : m_table.Columns) {
            QVariant v = m_values.value(c.Name);
            // Only string columns that were set are checked. Their width is Gbk::ByteLength of the
            // text against the column's Size, and an overlong value stops the program, naming the
            // column and the value.
            if (c.DataType == ftString && v.isValid() && Gbk::ByteLength(v.toString()) > c.Size)
                qFatal("generated value too wide for %s: %s", qPrintable(c.Name), qPrintable(v.toString()));
            row.push_back(v);
        }
        return row;
    }

private:
    // A new distribution is built per draw over the shared m_rng. Both ends are inclusive, so
    // uniform(0, 9) yields ten possible digits.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // chance(30) is true when a draw in 1..100 is at most 30, which happens 30 times in 100.
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    template <size_t N> QString pick(const char* const (&words)[N]) {
        return QString::fromUtf8(words[uniform(0, int(N) - 1)]);
    }
    template <size_t N> QString pickWeighted(const char* const (&words)[N], const int (&weights)[N]) {
        // The distribution is rebuilt per call and draws index k with probability weights[k] over
        // the sum of the weights.
        std::discrete_distribution<int> d(std::begin(weights), std::end(weights));
        return QString::fromUtf8(words[d(m_rng)]);
    }
    QString digits(int count) {
        QString s;
        for (int k = 0; k < count; ++k)
            s += QChar(u'0' + uniform(0, 9));
        return s;
    }
    static QString iso(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
    QDate dayBetween(const QDate& from, const QDate& to) {
        // A negative span is clamped to 0, so when to lies before from the day returned is from
        // itself.
        return from.addDays(uniform(0, int(std::max<qint64>(0, from.daysTo(to)))));
    }
    void put(const char* column, const QVariant& value) { m_values.insert(QLatin1String(column), value); }
    // The value is a function argument, so it is computed, and its random draws made, even when
    // chance then drops it.
    void putSome(const char* column, int percent, const QVariant& value) {
        if (chance(percent))
            put(column, value);
    }
    // An 18-digit resident id card number with its check character.
    QString cardId(const QDate& birthday) {
        // The first 17 characters are "32", a four-digit code from 0100 to 1399, the birthday as
        // yyyyMMdd and three random digits. Each digit is multiplied by its weight, and sum % 11
        // indexes checks, so a remainder of 0 gives '1' and a remainder of 2 gives 'X'.
        static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
        static const char checks[] = "10X98765432";
        QString s = QStringLiteral("32%1").arg(uniform(100, 1399), 4, 10, QLatin1Char('0')) +
                    birthday.toString(QStringLiteral("yyyyMMdd")) + digits(3);
        int sum = 0;
        for (int k = 0; k < 17; ++k)
            sum += (s[k].unicode() - u'0') * weights[k];
        return s + QLatin1Char(checks[sum % 11]);
    }

    void makeEmployee(int i) {
        // Today is fixed rather than read from the clock, so the generated dates do not depend on
        // when the benchmark runs.
        const QDate today(2024, 6, 30);
        const QDate birthday = dayBetween(QDate(1960, 1, 1), QDate(2003, 12, 31));
        // The first job falls 18 to 24 years plus up to 300 days after the birthday, so for a late
        // birthday it can lie after today.
        const QDate firstJob = birthday.addYears(uniform(18, 24)).addDays(uniform(0, 300));
        // When firstJob is after today, dayBetween returns firstJob and std::min caps the result
        // at today, so joined is never in the future.
        const QDate joined = std::min(dayBetween(firstJob, today), today);
        // A record is made when the employee joins (or when the register was
        // first filled, for those who were there before); its id is a letter and
        // that time, the next free second when the second is taken.
        const QDate start(2015, 3, 1);
        // Employees who joined before start get a creation day somewhere in the 121 days from
        // start onward.
        const QDate madeOn = joined >= start ? joined : dayBetween(start, start.addDays(120));
        // The time of day is 08:30 plus up to nine hours, so it is 17:30 at the latest.
        QDateTime made(madeOn, QTime(8, 30).addSecs(uniform(0, 9 * 3600)));
        QString recordId;
        // Every id issued in this fill is remembered. If the id ending 083000 is taken, the loop
        // tries 083001, and so on, with addSecs carrying over into the next minute or day.
        for (;; made = made.addSecs(1)) {
            recordId = QLatin1Char('E') + made.toString(QStringLiteral("yyMMddhhmmss"));
            if (!m_recordIds.contains(recordId))
                break;
        }
        m_recordIds.insert(recordId);

        // Every department code is equally likely, upper levels included.
        put("COMPANY_ID", m_departments[uniform(0, int(m_departments.size()) - 1)]);
        put("EMPLOYEE_RECORD_ID", recordId);
        // i + 1 is padded to six digits, so i = 0 gives 000001. The order id further down uses
        // five digits.
        put("EMPLOYEE_ID", QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        put("EMPLOYEE_NAME",
            pick(kSurnames) + pick(kGivenNames) + (chance(30) ? pick(kGivenNames).left(1) : QString()));
        put("EMPLOYEE_SEX", chance(52) ? QStringLiteral("男") : QStringLiteral("女"));
        put("EMPLOYEE_BIRTHDAY", iso(birthday));
        put("EMPLOYEE_CARD_ID", cardId(birthday));
        putSome("EMPLOYEE_DATE_FIELD1", 95, iso(firstJob)); // first employment
        put("EMPLOYEE_DATE_FIELD2", iso(joined));           // joined the company
        if (chance(80)) {                                   // contract from / to
            // The contract starts between joining and today and runs three years less a day.
            const QDate from = dayBetween(joined, today);
            put("EMPLOYEE_DATE_FIELD3", iso(from));
            put("EMPLOYEE_DATE_FIELD4", iso(from.addYears(3).addDays(-1)));
        }
        putSome("EMPLOYEE_DATE_FIELD5", 50, iso(joined.addMonths(3))); // end of probation

        put("EMPLOYEE_TEXT_FIELD1", chance(90) ? QStringLiteral("汉族") : pick(kNations));
        putSome("EMPLOYEE_TEXT_FIELD2", 92, pick(kPlaces));
        put("EMPLOYEE_TEXT_FIELD3", pickWeighted(kParties, kPartyWeights));
        putSome("EMPLOYEE_TEXT_FIELD4", 97, pickWeighted(kEducation, kEducationWeights));
        putSome("EMPLOYEE_TEXT_FIELD5", 70, pick(kMajors));
        putSome("EMPLOYEE_TEXT_FIELD6", 65, pick(kSchools));
        put("EMPLOYEE_TEXT_FIELD7", pickWeighted(kPosts, kPostWeights));
        putSome("EMPLOYEE_TEXT_FIELD8", 55, pick(kTitles));
        putSome("EMPLOYEE_TEXT_FIELD9", 90, pickWeighted(kMarriage, kMarriageWeights));
        // A mobile number is 1, then a digit from 3 to 9, then nine random digits, eleven digits
        // in all.
        putSome("EMPLOYEE_TEXT_FIELD10", 95, QStringLiteral("1%1%2").arg(uniform(3, 9)).arg(digits(9)));
        putSome("EMPLOYEE_TEXT_FIELD11", 85,
                pick(kCities) + pick(kRoads) + QString::number(uniform(1, 300)) + QStringLiteral("号") +
                    (chance(60) ? pick(kEstates) + QStringLiteral("%1栋%2单元%3室")
                                                       .arg(uniform(1, 30))
                                                       .arg(uniform(1, 4))
                                                       .arg(uniform(1, 18) * 100 + uniform(1, 4))
                                : QString()));
        put("EMPLOYEE_TEXT_FIELD12", pickWeighted(kHiring, kHiringWeights));
        putSome("EMPLOYEE_TEXT_FIELD13", 80, pick(kStations));
        putSome("EMPLOYEE_TEXT_FIELD14", 45,
                pick(kSurnames) + pick(kGivenNames) + QLatin1Char('(') + pick(kRelations) + QLatin1Char(')') +
                    QStringLiteral("1%1%2").arg(uniform(3, 9)).arg(digits(9)));
        if (chance(40)) { // work history
            const int from = firstJob.year();
            // Clamping to at least from keeps the history from ending before it starts when the
            // employee joined in the year of the first job.
            const int to = std::max(from, joined.year() - 1);
            put("EMPLOYEE_TEXT_FIELD15", QStringLiteral("%1年%2月至%3年%4月在%5任%6；%7年%8月进入本公司。")
                                             .arg(from)
                                             .arg(uniform(1, 12))
                                             .arg(to)
                                             .arg(uniform(1, 12))
                                             .arg(pick(kCompanies), pick(kJobs))
                                             .arg(joined.year())
                                             .arg(joined.month()));
        }
        if (chance(20))
            put("EMPLOYEE_TEXT_FIELD16",
                QStringLiteral("%1年度%2").arg(uniform(2016, 2023)).arg(pick(kHonours)));
        putSome("EMPLOYEE_TEXT_NOTE", 10, pick(kNotes));
        // Dividing by 100.0 gives amounts with two decimals, from 3000.00 to 15000.00. The other
        // number columns multiply by 1.0 so that every value is a double, which bind stores as a
        // number rather than as text.
        putSome("EMPLOYEE_NUMBER_FIELD1", 95, uniform(300000, 1500000) / 100.0);            // base pay
        putSome("EMPLOYEE_NUMBER_FIELD2", 70, uniform(200, 2000) * 1.0);                    // post allowance
        // Years of work counts calendar years only, and is clamped at 0 when firstJob lies after
        // today.
        put("EMPLOYEE_NUMBER_FIELD3", double(std::max(0, today.year() - firstJob.year()))); // years of work
        putSome("EMPLOYEE_NUMBER_FIELD4", 60, uniform(4000, 30000) * 1.0);                  // insurance base
        putSome("EMPLOYEE_NUMBER_FIELD5", 10, uniform(100, 999) / 10.0);
        putSome("EMPLOYEE_NUMBER_FIELD6", 10, uniform(1, 30) * 1.0);
        // The creation date comes from the record id's time, including any seconds the uniqueness
        // loop added.
        const QDate created = made.date();
        put("CREATE_NAME", pick(kOperators));
        put("CREATE_DATE", iso(created));
        if (chance(60)) {
            put("EDIT_NAME", pick(kOperators));
            // An edit, when there is one, falls between creation and today.
            put("EDIT_DATE", iso(dayBetween(created, today)));
        }
        put("EMPLOYEE_ORDER_ID", QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        put("EMPLOYEE_TYPE", pickWeighted(kKinds, kKindWeights));
        // The column holds only an extension. The inner chance(90) is drawn even when putSome then
        // drops the value.
        putSome("EMPLOYEE_PICTURE", 30, chance(90) ? QStringLiteral("jpg") : QStringLiteral("bmp"));
    }

    const TTableDef& m_table;
    QStringList m_departments;
    // With a fixed seed, the same table and count draw the same sequence and so fill the same
    // rows. Any change in the order or number of draws above changes every later row.
    std::mt19937 m_rng{20240630};
    QHash<QString, QVariant> m_values;
    // This set lives as long as the Register, so ids are unique within one FillEmployeeRegister
    // call but not across separate calls.
    QSet<QString> m_recordIds;
};

void bind(sqlite3_stmt* stmt, int index, const QVariant& v) {
    // A column that was never put (an invalid variant) and an explicit null both become SQL NULL.
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
    } else if (v.typeId() == QMetaType::Double) {
        sqlite3_bind_double(stmt, index, v.toDouble());
    } else {
        const QByteArray text = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is destroyed
        // as soon as bind returns.
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

// Fills the table with `count` employees in one transaction.
void FillEmployeeRegister(TDatabase& db, const TTableDef& table, int count) {
    QStringList names, marks;
    for (const TColumnDef& c : table.Columns) {
        names << c.Name;
        marks << QStringLiteral("?");
    }
    // For columns A and B of table T this builds "INSERT INTO T (A,B) VALUES (?,?)".
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table.Name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    // The transaction is opened before the statement is prepared, so Commit at the end writes all
    // count rows together.
    TTransaction transaction(db);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.Handle(), sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        db.RaiseLastError();
    Register reg(table);
    for (int i = 0; i < count; ++i) {
        const std::vector<QVariant> row = reg.Row(i);
        for (size_t c = 0; c < row.size(); ++c)
            bind(stmt, int(c) + 1, row[c]);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            // The statement is finalized before the error is raised, so it is not left prepared on
            // the connection.
            sqlite3_finalize(stmt);
            db.RaiseLastError();
        }
        // Reset readies the same statement for the next row. Every column is rebound for each row,
        // so no value carries over from the row before.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    transaction.Commit();
}

const TTableDef* EmployeeTable() {
    const QString name = QStringLiteral("QZ_EMPLOYEE_TABLE");
    // The table is looked up in the program schema, and a missing one is passed on to the caller
    // as null after the message.
    const TTableDef* table = TSchema::Program().Table(name);
    if (!table)
        std::fprintf(stderr, "the schema has no %s\n", qPrintable(name));
    return table;
}
