#include "employees/store/DisciplinaryDocsStore.h"

#include "data/Database.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace zz::employees {

namespace {

const QString kKeyCondition = QStringLiteral("ESTABEL = ? AND CODIGO = ? AND PROCNRO = ? AND FASE = ? AND DATA = ?");

QVariantList keyValues(const DisciplinaryKey &k)
{
    return {k.estabel, k.codigo, k.procNro, k.fase, QDateTime(k.data, QTime(0, 0))};
}

QString memoText(const QVariant &v) { return v.isNull() ? QString() : QString::fromUtf8(v.toByteArray()); }

DisciplinaryEntry entryOf(QSqlQuery &q)
{
    DisciplinaryEntry e;
    e.key.estabel = q.value(0).toInt();
    e.key.codigo = q.value(1).toInt();
    e.key.procNro = q.value(2).toString();
    e.key.fase = q.value(3).toInt();
    e.key.data = SqlDialect::dateFromDb(q.value(4)).toDate();
    e.memo = memoText(q.value(5));
    return e;
}

// Removes a document's file unless another row still names it (rows written before names
// were unique may share one).
void removeUnshared(Database &company, const QString &folder, const QString &storedPath)
{
    const QString file = documentFile(folder, storedPath);
    if (file.isEmpty())
        return;
    if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR_DOCS WHERE PATH = ?"), {storedPath})
            .toInt()
        > 0)
        return;
    QFile::remove(file);
}

} // namespace

QString phaseCaption(int fase)
{
    switch (fase) {
    case 1:
        return QStringLiteral("1, Início do processo disciplinar");
    case 2:
        return QStringLiteral("2, Exercício do direito de defesa por parte do trabalhador");
    case 3:
        return QStringLiteral("3, Resumo dos factos imputados e deveres legais violados");
    case 4:
        return QStringLiteral("4, Sanção disciplinar aplicada");
    default:
        return QString();
    }
}

QString phaseText(int fase)
{
    const QString c = phaseCaption(fase);
    return c.isEmpty() ? c : c.mid(3);
}

QList<DisciplinaryEntry> employeeEntries(Database &company, int estabel, int codigo)
{
    QList<DisciplinaryEntry> out;
    QSqlQuery q =
        company.query(QStringLiteral("SELECT ESTABEL, CODIGO, PROCNRO, FASE, DATA, MEMO FROM FUNCPDISCIPLINAR "
                                     "WHERE ESTABEL = ? AND CODIGO = ? ORDER BY PROCNRO, FASE, DATA"),
                      {estabel, codigo});
    while (q.next())
        out << entryOf(q);
    return out;
}

std::optional<DisciplinaryEntry> findEntry(Database &company, const DisciplinaryKey &key)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT ESTABEL, CODIGO, PROCNRO, FASE, DATA, MEMO FROM FUNCPDISCIPLINAR WHERE ")
                          + kKeyCondition,
                      keyValues(key));
    if (!q.next())
        return std::nullopt;
    return entryOf(q);
}

void saveEntry(Database &company, const DisciplinaryKey &key, const QString &memoHtml)
{
    Transaction t(company);
    QVariantList values{memoHtml.toUtf8()};
    values << keyValues(key);
    if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR WHERE ") + kKeyCondition, keyValues(key))
            .toInt()
        > 0)
        company.exec(QStringLiteral("UPDATE FUNCPDISCIPLINAR SET MEMO = ? WHERE ") + kKeyCondition, values);
    else
        company.exec(QStringLiteral("INSERT INTO FUNCPDISCIPLINAR (MEMO, ESTABEL, CODIGO, PROCNRO, FASE, DATA) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     values);
    t.commit();
}

QList<DisciplinaryDocument> entryDocuments(Database &company, const DisciplinaryKey &key)
{
    QList<DisciplinaryDocument> out;
    QSqlQuery q = company.query(QStringLiteral("SELECT PAGINA, PATH FROM FUNCPDISCIPLINAR_DOCS WHERE ") + kKeyCondition
                                    + QStringLiteral(" ORDER BY PAGINA"),
                                keyValues(key));
    while (q.next())
        out << DisciplinaryDocument{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

QString documentBaseName(const DisciplinaryKey &key, int pagina, const QString &chosenFile)
{
    QString name = QStringLiteral("Proc_%1_%2_%3_%4_%5")
                       .arg(key.fase)
                       .arg(pagina)
                       .arg(key.estabel)
                       .arg(key.codigo)
                       .arg(key.data.toString(QStringLiteral("yyyyMMdd")));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(chosenFile).suffix();
    if (plain.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix;
    return name;
}

DisciplinaryDocument attachDocument(Database &company, const QString &folder, const DisciplinaryKey &key,
                                    const QString &sourceFile)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw Error(QStringLiteral("A pasta dos documentos dos funcionários não existe : ") + folder);
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o ficheiro : ") + sourceFile + QStringLiteral(" (")
                    + source.errorString() + QLatin1Char(')'));

    const int pagina =
        company
            .scalar(QStringLiteral("SELECT COALESCE(MAX(PAGINA), 0) FROM FUNCPDISCIPLINAR_DOCS WHERE ") + kKeyCondition,
                    keyValues(key))
            .toInt()
        + 1;

    // A new file under a name nobody has: the base name, then "-2", "-3" ... before the extension.
    const QString base = documentBaseName(key, pagina, sourceFile);
    const int dot = base.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? base : base.left(dot);
    const QString ext = dot < 0 ? QString() : base.mid(dot);
    QString name;
    QFile target;
    for (int n = 1;; ++n) {
        name = n == 1 ? base : stem + QLatin1Char('-') + QString::number(n) + ext;
        target.setFileName(QDir(folder).filePath(name));
        if (target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!target.exists() || n >= 1000)
            throw Error(QStringLiteral("Não foi possível criar o ficheiro : ") + target.fileName()
                        + QStringLiteral(" (") + target.errorString() + QLatin1Char(')'));
    }
    auto discard = [&target] {
        target.close();
        target.remove();
    };
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    while (true) {
        const qint64 got = source.read(buffer.data(), buffer.size());
        if (got < 0) {
            discard();
            throw Error(QStringLiteral("Não foi possível ler o ficheiro : ") + sourceFile);
        }
        if (got == 0)
            break;
        if (target.write(buffer.constData(), got) != got) {
            const QString why = target.errorString();
            discard();
            throw Error(QStringLiteral("Não foi possível copiar o ficheiro : ") + sourceFile + QStringLiteral(" (")
                        + why + QLatin1Char(')'));
        }
    }
    if (!target.flush()) {
        discard();
        throw Error(QStringLiteral("Não foi possível copiar o ficheiro : ") + sourceFile);
    }
    target.close();

    try {
        Transaction t(company);
        QVariantList values = keyValues(key);
        values << pagina << name;
        company.exec(
            QStringLiteral("INSERT INTO FUNCPDISCIPLINAR_DOCS (ESTABEL, CODIGO, PROCNRO, FASE, DATA, PAGINA, PATH) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            values);
        t.commit();
    } catch (...) {
        QFile::remove(target.fileName());
        throw;
    }
    return {pagina, name};
}

QString documentFile(const QString &folder, const QString &storedPath)
{
    if (folder.isEmpty())
        return QString();
    const QString file = safeJoin(folder, storedPath.trimmed());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    return file;
}

QString deleteDocument(Database &company, const QString &folder, const DisciplinaryKey &key, int pagina)
{
    QVariantList values = keyValues(key);
    values << pagina;
    const QString where = kKeyCondition + QStringLiteral(" AND PAGINA = ?");
    const QString path =
        company.scalar(QStringLiteral("SELECT PATH FROM FUNCPDISCIPLINAR_DOCS WHERE ") + where, values).toString();
    const bool there = !documentFile(folder, path).isEmpty();
    {
        Transaction t(company);
        company.exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR_DOCS WHERE ") + where, values);
        t.commit();
    }
    if (!there)
        return QStringLiteral("Ficheiro : ") + path + QStringLiteral(" ,não foi encontrado");
    removeUnshared(company, folder, path);
    return QString();
}

void deleteEntry(Database &company, const QString &folder, const DisciplinaryKey &key)
{
    QStringList paths;
    for (const DisciplinaryDocument &d : entryDocuments(company, key))
        paths << d.path;
    {
        Transaction t(company);
        company.exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR_DOCS WHERE ") + kKeyCondition, keyValues(key));
        company.exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR WHERE ") + kKeyCondition, keyValues(key));
        t.commit();
    }
    for (const QString &p : paths)
        removeUnshared(company, folder, p);
}

} // namespace zz::employees
