/*
 * Keeps in profile files which sheet column feeds which field of an import kind, and lays those
 * choices over the engine's own matching. Column choices are filed under a section named by
 * mapSection, so saving and loading meet only when the kind and the set of headers agree.
 * preselectMap serves twice: with choices it fills the map, without them it gives the baseline
 * that rememberChoices compares against. The sheet and header row of a workbook go into the same
 * remembered file, in a separate section keyed by file name.
 */
#include "import/MapChoices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "core/ApplicationPath.h"
#include "core/IniFile.h"
#include "core/VexaError.h"

namespace imports {

namespace {

QString fieldMapsPath() { return core::GetApplicationPath() + kFieldMapsFile; }

// Quoted, so blanks at either end of a header survive the profile format's trimming.
QString quoted(const QString& header) { return QLatin1Char('"') + header + QLatin1Char('"'); }

bool writable(const QString& header)
{
    return !header.contains(QLatin1Char('\n')) && !header.contains(QLatin1Char('\r'));
}

// Fills a scratch map and reads its first column, so the names come from the same source as the
// rows of a real map.
QStringList sysNamesOf(const ImportKind& kind)
{
    engine::FieldMapTable map;
    kind.fill(map);
    QStringList out;
    for (int r = 0; r < map.rowCount(); ++r)
        out << map.cell(r, 0);
    return out;
}

MapChoices choicesOf(const core::IniFile& ini, const QString& section)
{
    MapChoices out;
    // Keys are lower-cased because preselectMap looks rows up by lower-cased system name; the
    // value is still read with the key as it stands in the file.
    for (const QString& key : ini.keys(section))
        out.insert(key.toLower(), ini.readString(section, key));
    return out;
}

QString sheetSection(const ImportKind& kind) { return kind.name + QStringLiteral("_sheet"); }

// The file's name as a key: any character may stand in a file name, not in a key.
QString sheetKey(const QString& file)
{
    // Only the lower-cased name counts: C:/a/Report.xlsx and D:/b/report.xlsx share one key.
    const QByteArray digest = QCryptographicHash::hash(QFileInfo(file).fileName().toLower().toUtf8(),
                                                       QCryptographicHash::Sha1);
    return QStringLiteral("f") + QString::fromLatin1(digest.toHex().left(16));
}

} // namespace

void preselectMap(const ImportKind& kind, engine::FieldMapTable& map, const sheet::DataTable& grid,
                  const MapChoices& chosen)
{
    // The engine's matching has to run first, since the choices below overwrite single rows of its
    // result. Date orders are cleared even when no choices are given, so none is carried over from
    // an earlier sheet.
    engine::loadMapGridData(map, grid, kind.synonyms);
    map.dateOrders.clear();
    if (chosen.isEmpty() || grid.columnCount() == 0)
        return;
    // A key with the suffix is stored under the bare lower-cased field name, and its value is
    // normalised, so " dmy " becomes "DMY".
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        if (it.key().endsWith(kDateOrderSuffix))
            map.dateOrders.insert(it.key().chopped(kDateOrderSuffix.size()), it.value().trimmed().toUpper());
    for (int r = 0; r < map.rowCount(); ++r) {
        const auto it = chosen.constFind(map.cell(r, 0).toLower());
        if (it == chosen.cend())
            continue;
        // An empty choice clears the column the engine matched, whereas a header this sheet lacks
        // leaves the engine's match standing.
        if (it->isEmpty() || grid.columnIndex(*it) >= 0)
            map.setCell(r, 1, *it);
    }
}

QString mapSection(const ImportKind& kind, const sheet::DataTable& grid)
{
    // The first column stays out of the digest, which is why rememberedChoices and rememberChoices
    // stop at a grid of one column or none. After it, "Name" and "Code" are digested as "code",
    // line break, "name".
    QStringList headers = grid.columns().mid(1);
    for (QString& h : headers)
        h = h.toLower();
    // Sorting follows the lower-casing, otherwise a difference in case could change the order and
    // with it the section name.
    headers.sort();
    const QByteArray digest = QCryptographicHash::hash(headers.join(QLatin1Char('\n')).toUtf8(),
                                                       QCryptographicHash::Sha1);
    return kind.name + QLatin1Char('_') + QString::fromLatin1(digest.toHex().left(16));
}

MapChoices rememberedChoices(const ImportKind& kind, const sheet::DataTable& grid)
{
    if (grid.columnCount() <= 1)
        return {};
    const core::IniFile ini(fieldMapsPath());
    if (!ini.exists())
        return {};
    return choicesOf(ini, mapSection(kind, grid));
}

bool rememberChoices(const ImportKind& kind, const engine::FieldMapTable& map, const sheet::DataTable& grid)
{
    if (grid.columnCount() <= 1)
        return true;
    // The baseline is the map as it would come out with no memory at all; a row equal to it is not
    // stored and so keeps following the engine's matching.
    engine::FieldMapTable plain;
    kind.fill(plain);
    preselectMap(kind, plain, grid);
    QList<QPair<QString, QString>> differing;
    for (int r = 0; r < map.rowCount(); ++r) {
        const QString& sysName = map.cell(r, 0);
        for (int p = 0; p < plain.rowCount(); ++p) {
            if (plain.cell(p, 0).compare(sysName, Qt::CaseInsensitive) != 0)
                continue;
            // An emptied row differs from a matched one too, and is stored as an empty value.
            if (plain.cell(p, 1) != map.cell(r, 1) && writable(map.cell(r, 1)))
                differing.append({sysName, map.cell(r, 1)});
            break;
        }
    }
    // Orders of day and month the values do not show by themselves are choices too.
    for (int r = 0; r < map.rowCount(); ++r) {
        const QString order = map.dateOrders.value(map.cell(r, 0).toLower());
        if (!order.isEmpty() && order != QLatin1String("YMD"))
            differing.append({map.cell(r, 0) + kDateOrderSuffix, order});
    }
    core::IniFile ini(fieldMapsPath());
    const QString section = mapSection(kind, grid);
    // The old section goes first, so a choice set back to the baseline leaves no key behind. If
    // nothing differs but a section was there, the file is still saved without it.
    const bool had = ini.removeSection(section);
    if (differing.isEmpty() && !had)
        return true; // nothing to remember and nothing to forget: the file stays untouched
    for (const auto& [sysName, header] : differing)
        ini.writeString(section, sysName, quoted(header));
    return ini.save();
}

bool forgetChoices(const ImportKind& kind, const sheet::DataTable& grid)
{
    core::IniFile ini(fieldMapsPath());
    if (!ini.removeSection(mapSection(kind, grid)))
        return true;
    return ini.save();
}

MapChoices readMapFile(const QString& path, const ImportKind& kind, const sheet::DataTable& grid)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        throw core::VexaError(QStringLiteral("找不到字段对应文件：%1").arg(shown));
    const core::IniFile ini(path);
    QString section = mapSection(kind, grid);
    if (!ini.hasSection(section))
        section = kind.name;
    if (!ini.hasSection(section))
        throw core::VexaError(
            QStringLiteral("字段对应文件%1中没有%2的字段对应：应有节[%3]（对应这些列名）或[%4]（对应任何列名）。")
                .arg(shown, kind.alias, mapSection(kind, grid), kind.name));
    // An unknown name is refused here because preselectMap walks the map's rows and would pass
    // over it in silence. The date suffix is cut off before the comparison, which ignores case.
    const QStringList sysNames = sysNamesOf(kind);
    for (const QString& key : ini.keys(section))
        if (!sysNames.contains(key.endsWith(kDateOrderSuffix) ? key.chopped(kDateOrderSuffix.size()) : key,
                               Qt::CaseInsensitive))
            throw core::VexaError(QStringLiteral("字段对应文件%1的节[%2]中，“%3”不是%4的系统列名（可用：%5）。")
                                      .arg(shown, section, key, kind.alias, sysNames.join(QStringLiteral("、"))));
    return choicesOf(ini, section);
}

void writeMapFile(const QString& path, const ImportKind& kind, const engine::FieldMapTable& map,
                  const sheet::DataTable& grid)
{
    core::IniFile ini(path);
    const QString section = mapSection(kind, grid);
    // Removing the section first keeps an old key from surviving for a row that is skipped below.
    ini.removeSection(section);
    for (int r = 0; r < map.rowCount(); ++r) {
        if (writable(map.cell(r, 1)))
            ini.writeString(section, map.cell(r, 0), quoted(map.cell(r, 1)));
        // Unlike rememberChoices, a map file also gets "YMD", so the order it states is complete.
        if (const QString order = map.dateOrders.value(map.cell(r, 0).toLower()); !order.isEmpty())
            ini.writeString(section, map.cell(r, 0) + kDateOrderSuffix, order);
    }
    if (!ini.save())
        throw core::VexaError(QStringLiteral("无法写入字段对应文件：%1").arg(QDir::toNativeSeparators(path)));
}

sheet::SheetChoice rememberedSheet(const ImportKind& kind, const QString& file)
{
    sheet::SheetChoice choice;
    const core::IniFile ini(fieldMapsPath());
    if (file.isEmpty() || !ini.exists())
        return choice;
    // "<header row>|<sheet>"
    const QString value = ini.readString(sheetSection(kind), sheetKey(file));
    // The first bar divides the value, so a sheet name may hold bars itself: "3|A|B" gives header
    // row 3 and sheet "A|B".
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return choice;
    // toInt gives 0 for text that is no number, and qMax lifts that to the first row.
    choice.headerRow = qMax(1, value.left(bar).toInt());
    choice.sheet = value.mid(bar + 1);
    return choice;
}

bool rememberSheet(const ImportKind& kind, const QString& file, const sheet::SheetChoice& choice)
{
    if (file.isEmpty())
        return true;
    core::IniFile ini(fieldMapsPath());
    const QString section = sheetSection(kind), key = sheetKey(file);
    const QString value = QString::number(qMax(1, choice.headerRow)) + QLatin1Char('|') + choice.sheet.trimmed();
    // Going back to the defaults deletes the key; the file is saved only if there was one.
    if (choice.isDefault()) {
        if (!ini.removeKey(section, key))
            return true;
    } else {
        if (ini.readString(section, key) == value || !writable(choice.sheet))
            return true;
        ini.writeString(section, key, quoted(value));
    }
    return ini.save();
}

} // namespace imports
