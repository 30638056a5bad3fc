#include "CloudSync/Cloud.h"
#include "CloudSync/WireItem.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

Attached file(const QString &name, std::optional<QByteArray> thumb = std::nullopt)
{
    return Attached(name, QStringLiteral("/home/me/Files/") + name, QStringLiteral("public.data"), std::move(thumb));
}

Item full()
{
    return Item{.id = QStringLiteral("mail:42"),
                .source = Source::mail,
                .title = QStringLiteral("Lunch / Mittag"),
                .snippet = QStringLiteral("See you at noon"),
                .container = QStringLiteral("Inbox"),
                .colorHex = QStringLiteral("#FF9500"),
                .start = Date{700000000.25},
                .end = Date{700003600.5},
                .allDay = true,
                .due = Date{-1000.125},
                .dueIsDateOnly = true,
                .done = true,
                .handles = {QStringLiteral("ana@example.com"), QStringLiteral("+1 555 0100")},
                .url = QStringLiteral("https://example.com/a?b=c"),
                .modified = Date{699999999.75},
                .body = QStringLiteral("Grüße \"quoted\"\n👩‍💻"),
                .kind = QStringLiteral("mail"),
                .unread = true,
                .files = {file(QStringLiteral("menu.pdf"), QByteArray("\xff\xd8jpeg", 6)), file(QStringLiteral("map.png"))}};
}

QJsonObject object(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// A minimal record as JSON, with one key replaced (or dropped when value is undefined).
QByteArray minimal(const char *key = nullptr, const QJsonValue &value = QJsonValue::Undefined)
{
    QJsonObject record = object(WireItem::encode(Item{.id = QStringLiteral("notes:1"), .source = Source::notes}));
    if (key) {
        if (value.isUndefined())
            record.remove(QLatin1String(key));
        else
            record.insert(QLatin1String(key), value);
    }
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(WireItemTest, RoundTripsEveryFieldButLocalPaths)
{
    const Item item = full();
    const WireItem wire(item);
    EXPECT_EQ(WireItem::fromJson(wire.json()), wire);

    Item expected = item;
    for (Attached &attached : expected.files)
        attached.path.reset();
    EXPECT_EQ(WireItem::decode(WireItem::encode(item)), expected);
    EXPECT_FALSE(WireItem::encode(item).contains("/home/me/Files"));
}

TEST(WireItemTest, WritesSortedCompactKeysAndLeavesOutWhatIsUnset)
{
    const Item bare{.id = QStringLiteral("notes:1"), .source = Source::notes, .start = Date::fromSince1970(0.5)};
    EXPECT_EQ(WireItem::encode(bare),
              QByteArray(R"({"allDay":false,"body":"","container":"","done":false,"dueIsDateOnly":false,)"
                         R"("handles":[],"id":"notes:1","kind":"","snippet":"","source":"notes","start":0.5,)"
                         R"("title":"","unread":false})"));

    const QJsonObject record = object(WireItem::encode(full()));
    EXPECT_EQ(record.keys(), (QStringList{"allDay", "body", "colorHex", "container", "done", "due", "dueIsDateOnly",
                                          "end", "files", "handles", "id", "kind", "modified", "snippet", "source",
                                          "start", "title", "unread", "url"}));
    EXPECT_EQ(record.value("files")[0].toObject().keys(), (QStringList{"j", "n", "t"}));
    EXPECT_EQ(record.value("files")[0]["j"].toString(), QByteArray("\xff\xd8jpeg", 6).toBase64());
    EXPECT_EQ(record.value("due").toDouble(), Date{-1000.125}.since1970());
}

TEST(WireItemTest, OnlyTheFirstFourFilesTravel)
{
    Item six = full();
    six.files.clear();
    for (int i = 1; i <= 6; ++i)
        six.files.append(file(QStringLiteral("f%1.txt").arg(i)));
    const WireItem wire(six);
    ASSERT_TRUE(wire.files);
    QStringList names;
    for (const WireItem::WireFile &travelling : *wire.files)
        names.append(travelling.n);
    EXPECT_EQ(names, (QStringList{"f1.txt", "f2.txt", "f3.txt", "f4.txt"}));

    Item none = six;
    none.files.clear();
    EXPECT_FALSE(WireItem(none).files);
    EXPECT_FALSE(object(WireItem::encode(none)).contains("files"));

    // The bytes change with what travels and only with that.
    Item otherThumb = six;
    otherThumb.files[0].thumb = QByteArray("x");
    Item otherFifth = six;
    otherFifth.files[4].name = QStringLiteral("changed.txt");
    Item otherPath = six;
    otherPath.files[0].path = QStringLiteral("/elsewhere/f1.txt");
    EXPECT_EQ(WireItem::encode(six), WireItem::encode(six));
    EXPECT_NE(WireItem::encode(otherThumb), WireItem::encode(six));
    EXPECT_EQ(WireItem::encode(otherFifth), WireItem::encode(six));
    EXPECT_EQ(WireItem::encode(otherPath), WireItem::encode(six));
}

TEST(WireItemTest, CapsTheBodyWithoutSplittingACharacter)
{
    const QString emoji = QStringLiteral("👨‍👩‍👧");
    struct Case {
        QString body;
        QString expected;
    } cases[] = {
        {QString(20001, QLatin1Char('a')), QString(20000, QLatin1Char('a'))},
        {QString(19999, QLatin1Char('a')) + emoji + QStringLiteral("b"), QString(19999, QLatin1Char('a')) + emoji},
        {QStringLiteral("short"), QStringLiteral("short")},
    };
    for (const Case &c : cases) {
        Item item = full();
        item.body = c.body;
        EXPECT_EQ(WireItem(item).body, c.expected);
    }
}

TEST(WireItemTest, DecodesOnlyWellFormedRecords)
{
    const Item bare{.id = QStringLiteral("notes:1"), .source = Source::notes};
    struct Case {
        const char *name;
        QByteArray json;
        std::optional<Item> expected;
    };
    const Case cases[] = {
        {"minimal", minimal(), bare},
        {"null url", minimal("url", QJsonValue::Null), bare},
        {"unknown key", minimal("extra", 1), bare},
        {"null files", minimal("files", QJsonValue::Null), bare},
        {"source not ours", minimal("source", "walkman"), std::nullopt},
        {"no body", minimal("body"), std::nullopt},
        {"flag as a number", minimal("allDay", 1), std::nullopt},
        {"date as text", minimal("start", "2024-01-01"), std::nullopt},
        {"handle not a text", minimal("handles", QJsonArray{"a@b.c", 5}), std::nullopt},
        {"file without a type", minimal("files", QJsonArray{QJsonObject{{"n", "a.pdf"}}}), std::nullopt},
        {"thumbnail not Base64", minimal("files", QJsonArray{QJsonObject{{"n", "a.pdf"}, {"t", ""}, {"j", "!!"}}}),
         std::nullopt},
        {"not an object", "[1]", std::nullopt},
        {"not JSON", "{", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WireItem::decode(c.json), c.expected);
    }
}

TEST(WireItemTest, FilesWithoutATypeTakeTheirNamesType)
{
    const QJsonArray files{QJsonObject{{"n", "menu.pdf"}, {"t", ""}, {"p", "/ignored"}},
                           QJsonObject{{"n", "notes.qqqz"}, {"t", ""}, {"j", QJsonValue::Null}},
                           QJsonObject{{"n", "photo"}, {"t", "public.jpeg"}, {"j", "AAE="}}};
    const std::optional<Item> item = WireItem::decode(minimal("files", files));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->files, (QList<Attached>{Attached(QStringLiteral("menu.pdf"), std::nullopt, QStringLiteral("com.adobe.pdf")),
                                            Attached(QStringLiteral("notes.qqqz"), std::nullopt, QStringLiteral("public.data")),
                                            Attached(QStringLiteral("photo"), std::nullopt, QStringLiteral("public.jpeg"),
                                                     QByteArray("\x00\x01", 2))}));
}

TEST(WireItemTest, ADateJsonCannotHoldEncodesAsEmptyData)
{
    Item item = full();
    item.modified = Date{std::numeric_limits<double>::infinity()};
    EXPECT_TRUE(WireItem::encode(item).isEmpty());
}

TEST(CloudTest, RecordNamesAreTheHexSha256OfTheId)
{
    // SHA-256 of "abc" and of the empty text, from the standard's examples.
    EXPECT_EQ(Cloud::recordName(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(Cloud::recordName(QString()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    for (const QString &id : {QStringLiteral("finder:/Users/me/Résumé.pdf"), QStringLiteral("messages:chat;-;+15550100")}) {
        EXPECT_TRUE(hex.match(Cloud::recordName(id)).hasMatch());
        EXPECT_EQ(Cloud::recordName(id), Cloud::digest(id.toUtf8()));
    }
    EXPECT_NE(Cloud::recordName(QStringLiteral("notes:1")), Cloud::recordName(QStringLiteral("notes:2")));
}

TEST(CloudTest, TravellingAppsAndEntitlements)
{
    const QList<Source> staying{Source::calendar, Source::reminders, Source::contacts, Source::photos};
    for (Source source : SourceInfo::allCases())
        EXPECT_EQ(Cloud::travels(source), !staying.contains(source)) << rawValue(source).toStdString();
    EXPECT_EQ(Cloud::travelling().size(), 26);
    EXPECT_EQ(Cloud::travelling().first(), Source::notes);
    EXPECT_EQ(Cloud::travelling().last(), Source::dropbox);
    EXPECT_EQ(Cloud::prefKey(Source::notes), QStringLiteral("sync.notes"));

    struct Case {
        QVariant value;
        std::optional<QString> environment;
    } environments[] = {
        {QStringLiteral("Development"), QStringLiteral("Development")},
        {QStringList{"Production", "Development"}, QStringLiteral("Production")},
        {QVariantList{QStringLiteral("Development")}, QStringLiteral("Development")},
        {QStringList{}, std::nullopt},
        {QVariantList{1}, std::nullopt},
        {42, std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case &c : environments)
        EXPECT_EQ(Cloud::environment(c.value), c.environment) << c.value.toString().toStdString();

    EXPECT_TRUE(Cloud::demoMaySend(QStringLiteral("Development")));
    EXPECT_FALSE(Cloud::demoMaySend(QStringLiteral("development")));
    EXPECT_FALSE(Cloud::demoMaySend(QStringLiteral("Production")));
    EXPECT_FALSE(Cloud::demoMaySend(std::nullopt));

    EXPECT_TRUE(Cloud::entitled(QStringList{"iCloud.other", Cloud::container}));
    EXPECT_TRUE(Cloud::entitled(QVariantList{Cloud::container}));
    EXPECT_FALSE(Cloud::entitled(Cloud::container));
    EXPECT_FALSE(Cloud::entitled(QStringList{Cloud::container.toLower()}));
    EXPECT_FALSE(Cloud::entitled(QVariantList{Cloud::container, 1}));
    EXPECT_FALSE(Cloud::entitled(QVariant()));
}
} // namespace QUILLORY_UNITY_ID
