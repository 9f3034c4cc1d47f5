#include "embedded/rules/EmployeeRules.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/VexaError.h"
#include "embedded/rules/CodeTree.h"

namespace embedded {

namespace {

const CodeTree kEmployees{QStringLiteral("Employee"), QStringLiteral("大类"), QStringLiteral("职员编码")};

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw core::VexaError(what + QStringLiteral("：") + error.text());
}

struct DeptNames {
    bool loaded = false;
    QHash<QString, QList<qlonglong>> ids; // by name, in id order
};

DeptNames& deptNames(ApplyRun& run)
{
    DeptNames& names = run.cache<DeptNames>(QStringLiteral("Employee.deptNames"));
    if (!names.loaded) {
        names.loaded = true;
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT s_ID,u_Name FROM Department ORDER BY s_ID")))
            fail(QStringLiteral("读取部门失败"), q.lastError());
        while (q.next())
            names.ids[q.value(1).toString().trimmed()] << q.value(0).toLongLong();
    }
    return names;
}

struct UserCodes {
    bool loaded = false;
    QSet<QString> codes;
};

UserCodes& userCodes(ApplyRun& run)
{
    UserCodes& users = run.cache<UserCodes>(QStringLiteral("Users.codes"));
    if (!users.loaded) {
        users.loaded = true;
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT u_Code FROM Users")))
            fail(QStringLiteral("读取用户失败"), q.lastError());
        while (q.next())
            users.codes.insert(q.value(0).toString());
    }
    return users;
}

} // namespace

TableRules employeeRules()
{
    TableRules rules = codeTreeRules(kEmployees);
    rules.resolvers.insert(QStringLiteral("dept_id"), [](ApplyRun& run, ApplyRow&, const QString& raw) {
        const QString name = raw.trimmed();
        // No department named: the employee belongs to none, as the system row 无 does.
        if (name.isEmpty())
            return Resolution::of(0);
        const auto& ids = deptNames(run).ids;
        const auto it = ids.constFind(name);
        if (it == ids.constEnd())
            return Resolution::reject(QStringLiteral("部门[%1]不存在").arg(name));
        // Two departments of one name: which one is meant cannot be told, so the row is
        // refused rather than given to either.
        if (it->size() > 1)
            return Resolution::reject(QStringLiteral("部门名称[%1]对应多个部门，无法确定").arg(name));
        return Resolution::of(it->first());
    });
    return rules;
}

TableRules usersRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("emp_id"), [](ApplyRun& run, ApplyRow&, const QString& raw) {
        const QString code = raw.trimmed();
        if (code.isEmpty())
            return Resolution::reject(QStringLiteral("职员编码不能为空"));
        qlonglong id = 0;
        if (!findCode(run, kEmployees, code, &id))
            return Resolution::reject(QStringLiteral("职员编码[%1]不存在").arg(code));
        return Resolution::of(id);
    });
    rules.check = [](ApplyRun& run, ApplyRow& row) {
        const QString code = row.value(QStringLiteral("u_Code")).toString();
        if (code.trimmed().isEmpty())
            return Resolution::reject(QStringLiteral("用户编码不能为空"));
        if (userCodes(run).codes.contains(code))
            return Resolution::reject(QStringLiteral("用户[%1]已存在").arg(code));
        // A user made here has the empty password, so one who could log in at once could be
        // used by anyone who knows the employee's code: it starts stopped, and an
        // administrator gives it a password and starts it.
        if (row.columnIndex(QStringLiteral("bStop")) < 0
            && run.hasColumn(QStringLiteral("Users"), QStringLiteral("bStop")))
            row.set(QStringLiteral("bStop"), 1);
        return Resolution::of({});
    };
    rules.written = [](ApplyRun& run, const ApplyRow& row) {
        userCodes(run).codes.insert(row.value(QStringLiteral("u_Code")).toString());
    };
    return rules;
}

} // namespace embedded
