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
    for (const qsizetype at : {qsizetype(0), qsizetype(31), qsizetype(63)}) {
        QByteArray changed = signature;
        changed[at] = char(changed.at(at) ^ 0x01);
        EXPECT_FALSE(FeedSignature::verify(QByteArray(), changed, key)) << at;
    }
    EXPECT_FALSE(FeedSignature::verify(QByteArrayLiteral("x"), signature, key));
    EXPECT_FALSE(FeedSignature::verify(QByteArray(), signature.left(63), key));
    EXPECT_FALSE(FeedSignature::verify(QByteArray(), signature, key.left(31)));
}

TEST(UpdateVersion, BuildsCompareNumericallyPartByPart)
{
    const struct {
        const char *a, *b;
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
    EXPECT_EQ(UpdateFeed::signatureAddress(QUrl(QStringLiteral("https://a.example/x/feed.json?k=1"))),
              QUrl(QStringLiteral("https://a.example/x/feed.json.sig?k=1")));
}

TEST(UpdateFeed, ASignedFeedGivesItsSafeItemsAndPicksTheNewest)
{
    const UpdateSigning signing;
    const QByteArray key = QByteArray::fromBase64(signing.publicKey());
    const QUrl address(QStringLiteral("http://127.0.0.1:1/updates/feed.json"));
    const QByteArray digest(64, 'a');
    const auto item = [&](const QByteArray &version, const QByteArray &shortVersion, const QByteArray &archive,
                          const QByteArray &length = "10", const QByteArray &sha = QByteArray(64, 'a')) {
        return "{\"version\":\"" + version + "\",\"shortVersion\":\"" + shortVersion + "\",\"archive\":\"" + archive
               + "\",\"length\":" + length + ",\"sha256\":\"" + sha + "\"}";
    };
    const QByteArray feed = "{\"items\":[" + item("35", "1.3", "q-1.3.tar") + "," + item("9", "0.9", "https://cdn.example/q.tar") + ","
                            + item("40", "../up", "q.tar") + "," + item("41", "4.1", "http://example.com/q.tar") + ","
                            + item("42", "4.2", "q.tar", "0") + "," + item("43", "4.3", "q.tar", "10", "abc") + ","
                            + item("1.3b", "1.3b", "q.tar") + "]}";
    const auto read = UpdateFeed::read(feed, signing.sign(feed), key, address);
    ASSERT_TRUE(std::holds_alternative<QList<FeedItem>>(read));
    const QList<FeedItem> &items = std::get<QList<FeedItem>>(read);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).archive, QUrl(QStringLiteral("http://127.0.0.1:1/updates/q-1.3.tar")));
    EXPECT_EQ(items.at(0).sha256, QByteArray::fromHex(digest));
    EXPECT_EQ(items.at(0).length, 10);
    EXPECT_EQ(items.at(1).archive, QUrl(QStringLiteral("https://cdn.example/q.tar")));
    // The version that is no number is kept in the list but never chosen.
    EXPECT_EQ(items.at(2).version, QStringLiteral("1.3b"));
    const auto newest = [&](const char *current, const char *skipped) {
        const FeedItem *found = UpdateFeed::newest(items, QString::fromLatin1(current), QString::fromLatin1(skipped));
        return found ? found->version : QStringLiteral("none");
    };
    EXPECT_EQ(newest("34", ""), QStringLiteral("35"));
    EXPECT_EQ(newest("35", ""), QStringLiteral("none"));
    // A skipped version passes over everything up to it.
    EXPECT_EQ(newest("8", "9"), QStringLiteral("35"));
    EXPECT_EQ(newest("8", "35"), QStringLiteral("none"));

    // One changed byte, a foreign key or a missing signature is refused before anything is read.
    QByteArray changed = feed;
    changed.replace("\"35\"", "\"36\"");
    const UpdateSigning other;
    for (const auto &[bytes, signature] : {std::pair{changed, signing.sign(feed)}, std::pair{feed, other.sign(feed)},
                                           std::pair{feed, QByteArray()}, std::pair{feed, QByteArray("not base64!")}}) {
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

} // namespace QUILLORY_UNITY_ID
