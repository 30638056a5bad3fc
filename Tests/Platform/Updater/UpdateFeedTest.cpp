/*
 * Follows an update feed from its signed bytes to the version on offer. UpdateFeed::read checks
 * the signature over the exact bytes, then parses the items and resolves their archive addresses
 * against the feed's own; newest picks one of them by comparing builds. A signature that does not
 * fit gives badSignature, and signed content that cannot be used gives badFeed. UpdateSigning
 * signs the test feeds, and the signature of one of its objects does not fit the key of another.
 */
#include "../../Fixtures/QtPrinters.h"
#include "UpdateSigning.h"
#include "Updater/FeedSignature.h"
#include "Updater/UpdateFeed.h"
#include "Updater/UpdateVersion.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(FeedSignature, TheFirstEd25519TestVectorVerifiesAndOneChangedByteDoesNot)
{
    // RFC 8032, section 7.1, test 1: the empty message.
    const QByteArray key = QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const QByteArray signature = QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bac"
                                                     "c61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    EXPECT_TRUE(FeedSignature::verify(QByteArray(), signature, key));
    // A signature is 64 bytes in two halves of 32. The flipped bits hit the first and last byte of
    // the first half and the last byte of the second, so both halves must matter.
    for (const qsizetype at : {qsizetype(0), qsizetype(31), qsizetype(63)}) {
        QByteArray changed = signature;
        changed[at] = char(changed.at(at) ^ 0x01);
        EXPECT_FALSE(FeedSignature::verify(QByteArray(), changed, key)) << at;
    }
    EXPECT_FALSE(FeedSignature::verify(QByteArrayLiteral("x"), signature, key));
    // One byte short each, 63 of 64 and then 31 of 32: a wrong length is answered with false like
    // any other mismatch.
    EXPECT_FALSE(FeedSignature::verify(QByteArray(), signature.left(63), key));
    EXPECT_FALSE(FeedSignature::verify(QByteArray(), signature, key.left(31)));
}

// Parts compare as numbers, so 1.2 is older than 1.10 although it sorts after it as text. A
// missing part counts as 0, which makes 1.2 equal to 1.2.0.
TEST(UpdateVersion, BuildsCompareNumericallyPartByPart)
{
    const struct {
        const char *a, *b;
        // Negative, zero or positive as the first build is older, the same or newer. nullopt means
        // that one side is not digits parted by single dots; even a leading space is enough for
        // that, so callers must not take it for equal.
        std::optional<int> order;
    } cases[] = {
        {"9", "10", -1},
        {"10", "9", 1},
        {"1.2", "1.10", -1},
        {"1.10", "1.9", 1},
        {"35", "35", 0},
        {"1.2", "1.2.0", 0},
        {"1.2.1", "1.2", 1},
        {"1.3b", "1.2", std::nullopt},
        {"", "1", std::nullopt},
        {"1..2", "1", std::nullopt},
        {"-1", "1", std::nullopt},
        {"1", " 1", std::nullopt},
    };
    for (const auto &one : cases)
        EXPECT_EQ(UpdateVersion::compare(QString::fromLatin1(one.a), QString::fromLatin1(one.b)), one.order) << one.a << " vs " << one.b;
}

TEST(UpdateFeed, OnlyHttpsAndLoopbackHttpAreAllowed)
{
    const struct {
        const char *address;
        bool allowed;
    } cases[] = {
        {"https://updates.example.com/feed.json", true},
        {"http://127.0.0.1:8080/feed.json", true},
        {"http://127.8.0.1/feed.json", true},
        {"http://[::1]:9/feed.json", true},
        {"http://localhost/feed.json", true},
        {"http://updates.example.com/feed.json", false},
        {"http://10.0.0.1/feed.json", false},
        {"http://127.0.0.1.example.com/feed.json", false},
        {"ftp://127.0.0.1/feed.json", false},
        {"file:///tmp/feed.json", false},
        {"https:///feed.json", false},
        {"feed.json", false},
    };
    for (const auto &one : cases)
        EXPECT_EQ(UpdateFeed::allowed(QUrl(QString::fromLatin1(one.address))), one.allowed) << one.address;
    // The suffix goes on the path and the query stays behind it; added to the end of the whole
    // address it would change the query instead.
    EXPECT_EQ(UpdateFeed::signatureAddress(QUrl(QStringLiteral("https://a.example/x/feed.json?k=1"))),
              QUrl(QStringLiteral("https://a.example/x/feed.json.sig?k=1")));
}

namespace {

// version, length and sha go in as raw JSON, so callers bring their own quotes and can pass a
// wrong type: "\"35\"" gives a string, "2" a number. shortVersion and archive get their quotes
// here.
QByteArray item(const QByteArray &version, const QByteArray &shortVersion, const QByteArray &archive, const QByteArray &length = "10",
                const QByteArray &sha = "\"" + QByteArray(64, 'a') + "\"")
{
    return "{\"version\":" + version + ",\"shortVersion\":\"" + shortVersion + "\",\"archive\":\"" + archive + "\",\"length\":" + length
           + ",\"sha256\":" + sha + "}";
}

} // namespace

TEST(UpdateFeed, ASignedFeedGivesItsItemsAndPicksTheNewest)
{
    const UpdateSigning signing;
    // The key is handed out as base64, but read takes the raw bytes.
    const QByteArray key = QByteArray::fromBase64(signing.publicKey());
    const QUrl address(QStringLiteral("http://127.0.0.1:1/updates/feed.json"));
    // The newest build is neither first nor alone above the current one, so taking the first item
    // or the first newer one would fail. Build 9 would beat the others if compared as text.
    const QByteArray feed = "{\"items\":[" + item("\"35\"", "1.3", "q-1.3.tar") + "," + item("\"9\"", "0.9", "https://cdn.example/q.tar") + ","
                            + item("\"36\"", "1.4", "q-1.4.tar") + "]}";
    const auto read = UpdateFeed::read(feed, signing.sign(feed), key, address);
    ASSERT_TRUE(std::holds_alternative<QList<FeedItem>>(read));
    const QList<FeedItem> &items = std::get<QList<FeedItem>>(read);
    ASSERT_EQ(items.size(), 3);
    // A relative archive takes the place of feed.json in the feed's address.
    EXPECT_EQ(items.at(0).archive, QUrl(QStringLiteral("http://127.0.0.1:1/updates/q-1.3.tar")));
    // 64 hex digits become 32 raw bytes.
    EXPECT_EQ(items.at(0).sha256, QByteArray::fromHex(QByteArray(64, 'a')));
    EXPECT_EQ(items.at(0).length, 10);
    EXPECT_EQ(items.at(1).archive, QUrl(QStringLiteral("https://cdn.example/q.tar")));
    // newest gives a null pointer when no item is above both the current and the skipped build.
    // "none" stands in for it so that a mismatch prints as text.
    const auto newest = [&](const char *current, const char *skipped) {
        const FeedItem *found = UpdateFeed::newest(items, QString::fromLatin1(current), QString::fromLatin1(skipped));
        return found ? found->version : QStringLiteral("none");
    };
    EXPECT_EQ(newest("34", ""), QStringLiteral("36"));
    EXPECT_EQ(newest("36", ""), QStringLiteral("none"));
    // A skipped version passes over everything up to it.
    EXPECT_EQ(newest("8", "35"), QStringLiteral("36"));
    EXPECT_EQ(newest("8", "36"), QStringLiteral("none"));

    // The signature as base64 wraps it, over several lines, reads the same.
    QByteArray wrapped = signing.sign(feed);
    // Works from the back so that a break already put in does not shift the places still to come.
    // With 88 characters the loop starts at 88 - 12 = 76 and puts in one break.
    for (qsizetype at = wrapped.size() - wrapped.size() % 76; at > 0; at -= 76)
        wrapped.insert(at, "\n");
    wrapped.insert(20, " \t");
    wrapped.append("\r\n");
    EXPECT_TRUE(std::holds_alternative<QList<FeedItem>>(UpdateFeed::read(feed, "\n" + wrapped, key, address)));

    // One changed byte, a foreign key or a missing signature is refused before anything is read.
    QByteArray changed = feed;
    // Still well-formed and with a valid version, so only the signature can give the change away.
    changed.replace("\"35\"", "\"37\"");
    const UpdateSigning other;
    QByteArray damaged = signing.sign(feed);
    // The rest of the signature is correct. QByteArray::fromBase64 skips foreign characters by
    // default and would decode it unharmed, so the refusal needs a strict check.
    damaged.insert(10, "*");
    for (const auto &[bytes, signature] : {std::pair{changed, signing.sign(feed)}, std::pair{feed, other.sign(feed)},
                                           std::pair{feed, QByteArray()}, std::pair{feed, QByteArray("not base64!")}, std::pair{feed, damaged}}) {
        const auto refused = UpdateFeed::read(bytes, signature, key, address);
        ASSERT_TRUE(std::holds_alternative<UpdateError>(refused));
        EXPECT_EQ(std::get<UpdateError>(refused).code, UpdateError::badSignature);
    }
    // Signed, but no list of versions.
    const QByteArray notAFeed = "[1,2]";
    const auto wrong = UpdateFeed::read(notAFeed, signing.sign(notAFeed), key, address);
    ASSERT_TRUE(std::holds_alternative<UpdateError>(wrong));
    EXPECT_EQ(std::get<UpdateError>(wrong).code, UpdateError::badFeed);
}

TEST(UpdateFeed, ASignedFeedWithAnItemThatCannotBeUsedIsRefusedWithTheReason)
{
    const UpdateSigning signing;
    const QByteArray key = QByteArray::fromBase64(signing.publicKey());
    // A loopback address, so that the relative q.tar resolves to an allowed http address and only
    // the absolute addresses in the cases can fail on trust.
    const QUrl address(QStringLiteral("http://127.0.0.1:1/updates/feed.json"));
    const struct {
        // A length must be a positive whole JSON number, so 0, a quoted 10 and 10.5 all fail. A
        // sha256 needs 64 hex digits: "abc" is too short, and 63 times a plus g has the right
        // length but a wrong digit.
        QByteArray item;
        const char *reason;
    } cases[] = {
        {item("2", "1.3", "q.tar"), "has no valid version"},
        {item("\"1.3b\"", "1.3", "q.tar"), "has no valid version"},
        {item("\"1..3\"", "1.3", "q.tar"), "has no valid version"},
        {"{\"shortVersion\":\"1.3\",\"archive\":\"q.tar\",\"length\":10,\"sha256\":\"" + QByteArray(64, 'a') + "\"}", "has no valid version"},
        {item("\"40\"", "../up", "q.tar"), "has no valid shortVersion"},
        {item("\"41\"", "4.1", "http://example.com/q.tar"), "has no archive address Quillory trusts"},
        {item("\"41\"", "4.1", "file:///tmp/q.tar"), "has no archive address Quillory trusts"},
        {item("\"42\"", "4.2", "q.tar", "0"), "has no valid length"},
        {item("\"42\"", "4.2", "q.tar", "\"10\""), "has no valid length"},
        {item("\"42\"", "4.2", "q.tar", "10.5"), "has no valid length"},
        {item("\"43\"", "4.3", "q.tar", "10", "\"abc\""), "has no valid sha256"},
        {item("\"43\"", "4.3", "q.tar", "10", "\"" + QByteArray(63, 'a') + "g\""), "has no valid sha256"},
        {"[]", "is not an object"},
    };
    for (const auto &one : cases) {
        SCOPED_TRACE(one.item.toStdString());
        // Two good items come first, so the message must say item 3, counted from 1. One bad item
        // refuses the whole feed instead of being left out.
        const QByteArray feed = "{\"items\":[" + item("\"35\"", "1.3", "q-1.3.tar") + "," + item("\"9\"", "0.9", "q-0.9.tar") + "," + one.item + "]}";
        const auto read = UpdateFeed::read(feed, signing.sign(feed), key, address);
        ASSERT_TRUE(std::holds_alternative<UpdateError>(read));
        EXPECT_EQ(std::get<UpdateError>(read).code, UpdateError::badFeed);
        EXPECT_EQ(std::get<UpdateError>(read).description,
                  QStringLiteral("The update feed cannot be used: the feed's item 3 ") + QLatin1String(one.reason) + QLatin1Char('.'));
    }
}

} // namespace QUILLORY_UNITY_ID
