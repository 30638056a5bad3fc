// Where the first-run check may run: the scratch-folder rule, and what a refusal leaves behind.
#include "Checks/FirstRunCheck.h"
#include "Defaults.h"
#include "Fixtures/QtPrinters.h"
#include "Index/IndexKey.h"
#include "Index/QuilloryPaths.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Scratch places under /tmp itself, whatever TMPDIR says: the rule is about that root.
class FirstRunFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        // Links in the scratch path are resolved first, because the rule returns resolved paths
        // and the expected ones are built from this root.
        root = QDir(scratch.path()).canonicalPath();
        // Plays the part of the real support folder. It lies under /tmp on purpose, so that a
        // folder inside it is refused for that reason and not for being outside the scratch roots.
        support = root + QStringLiteral("/real/Quillory");
        ASSERT_TRUE(QDir().mkpath(support));
    }

    QString at(const QString &name) const { return root + u'/' + name; }
    // An assertion in a helper returns from the helper alone; the calling test is marked as failed
    // but goes on.
    void link(const QString &target, const QString &name) const { ASSERT_TRUE(QFile::link(target, at(name))); }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir scratch{QStringLiteral("/tmp/quillory-first-run-XXXXXX")};
    QString root;
    QString support;
};

TEST_F(FirstRunFolderTest, OnlyAFolderOfThisUserUnderAScratchRootAwayFromTheRealSupportFolderIsTaken)
{
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("made"))));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("made/inner"))));
    link(at(QStringLiteral("made")), QStringLiteral("to-made"));
    link(QStringLiteral("/usr"), QStringLiteral("to-usr"));
    // The account's own home: tests point HOME somewhere under /tmp.
    const QString home = QFile::decodeName(::getpwuid(::geteuid())->pw_dir);
    // The rows that use the home folder prove something only if it lies outside /tmp; otherwise
    // the root rule would not be what refuses them.
    ASSERT_FALSE(home.startsWith(QLatin1String("/tmp/")));
    link(home, QStringLiteral("to-home"));
    link(at(QStringLiteral("real")), QStringLiteral("to-real"));
    // The link's target is never made, so there is nothing to resolve it to, and it must be
    // refused.
    link(at(QStringLiteral("gone")), QStringLiteral("dangling"));
    QFile file(at(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Another user's folder: made and handed over where we may, else one the system owns.
    QString others = QStringLiteral("/var/tmp");
    // As root, /var/tmp would normally belong to the very user running the test and show nothing
    // about ownership. So a folder is made here and given to another user id, which only root may
    // do.
    if (::geteuid() == 0) {
        others = at(QStringLiteral("others"));
        ASSERT_TRUE(QDir().mkpath(others));
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    }

    struct Case {
        QString argument;
        // Holds the resolved folder when the argument is accepted, and nothing when it is refused.
        std::optional<QString> taken;
    };
    // A folder need not exist to be accepted: "to-made/new" resolves to "made/new", which was
    // never created. Dots are resolved as well, so "made/../made/./inner" gives "made/inner". The
    // last row guards against comparing bare text: "real/Quilloryfr" begins with the same letters
    // as "real/Quillory" but lies beside it, so it is accepted.
    const Case cases[] = {
        {root + QStringLiteral("/fr"), root + QStringLiteral("/fr")},
        {QStringLiteral("/private/tmp/fr"), QStringLiteral("/private/tmp/fr")},
        {QStringLiteral("/tmp"), std::nullopt},
        {QStringLiteral("/tmp/"), std::nullopt},
        {home + QStringLiteral("/fr"), std::nullopt},
        {QStringLiteral("/tmp/..") + home, std::nullopt},
        {at(QStringLiteral("made/../made/./inner")), at(QStringLiteral("made/inner"))},
        // Links are followed before the root is looked at.
        {at(QStringLiteral("to-made/new")), at(QStringLiteral("made/new"))},
        {at(QStringLiteral("to-usr/fr")), std::nullopt},
        {at(QStringLiteral("to-home")), std::nullopt},
        {at(QStringLiteral("to-home/fr")), std::nullopt},
        {at(QStringLiteral("dangling")), std::nullopt},
        {at(QStringLiteral("file")), std::nullopt},
        {others, std::nullopt},
        // The scratch support folder would be the real one, or lie inside it.
        {root, std::nullopt},
        {at(QStringLiteral("real/Quillory/fr")), std::nullopt},
        {at(QStringLiteral("to-real/Quillory/fr")), std::nullopt},
        {at(QStringLiteral("real/Quilloryfr")), at(QStringLiteral("real/Quilloryfr"))},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.argument.toStdString());
        // The support folder of root itself is root + "/Application Support/Quillory".
        const QString real = entry.argument == root ? root + QStringLiteral("/Application Support/Quillory") : support;
        // The link rows show why resolving comes first: "to-usr/fr" looks like a path under /tmp
        // but leads to /usr/fr.
        EXPECT_EQ(FirstRunCheck::scratchFolder(entry.argument, real), entry.taken);
    }

    // A relative folder is taken from the current one.
    const QString current = QDir::currentPath();
    // The current folder belongs to the whole process, so it was saved above and is put back
    // below. From here ".." is /tmp itself, which is refused just as when it is written out.
    ASSERT_TRUE(QDir::setCurrent(root));
    EXPECT_EQ(FirstRunCheck::scratchFolder(QStringLiteral("fr"), support), root + QStringLiteral("/fr"));
    EXPECT_EQ(FirstRunCheck::scratchFolder(QStringLiteral(".."), support), std::nullopt);
    QDir::setCurrent(current);
}

TEST_F(FirstRunFolderTest, ARefusedFolderEndsTheRunWithStatusTwoAndPointsNothingAnywhere)
{
    QStringList lines;
    std::optional<int> status;
    CheckOutput::setSink([&lines](const QByteArray &line) { lines.append(QString::fromUtf8(line.chopped(1))); });
    const QString target = at(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Through this link "out/fr" means /usr/fr, a place that no refused run may create.
    link(QStringLiteral("/usr"), QStringLiteral("out"));
    // Only the address is kept. Comparing it after each refusal shows whether the standard
    // defaults were swapped for another object.
    const Defaults *standard = &Defaults::standard();

    for (const QString &folder : {at(QStringLiteral("out/fr")), QStringLiteral("/tmp")}) {
        SCOPED_TRACE(folder.toStdString());
        lines.clear();
        // The end is recorded instead of leaving the process, so control comes back from
        // beginIfAsked and the state it left can be examined.
        CheckEnd::setLeave([&status](int code) { status = code; });
        FirstRunCheck::beginIfAsked({QStringLiteral("quillory"), QStringLiteral("--first-run-check"), folder, QStringLiteral("--clean")});
        EXPECT_EQ(status, 2);
        EXPECT_EQ(lines, QStringList{QStringLiteral("first-run: REFUSED: the folder must be a scratch folder under /private, /tmp or /var")});
        // These checks cover what a scratch run could redirect: the active flag, the folder, the
        // path override, the key service and the defaults. After a refusal each has to be as it
        // was before.
        EXPECT_FALSE(FirstRunCheck::active());
        EXPECT_EQ(FirstRunCheck::folder(), std::nullopt);
        EXPECT_EQ(QuilloryPaths::override(), std::nullopt);
        EXPECT_EQ(IndexKey::service(), IndexKey::defaultService);
        EXPECT_EQ(&Defaults::standard(), standard);
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/usr/fr")));
    CheckEnd::setLeave({});
    CheckOutput::setSink({});
}

TEST(FirstRunCheckTest, WithoutAFolderAfterTheSwitchOrWithoutTheSwitchTheRunStartsAsUsual)
{
    QStringList lines;
    std::optional<int> status;
    CheckOutput::setSink([&lines](const QByteArray &line) { lines.append(QString::fromUtf8(line.chopped(1))); });
    CheckEnd::setLeave([&status](int code) { status = code; });
    // In the first run the switch is the last argument, so no folder follows it. The second lacks
    // the switch, and the third has a folder but no switch to claim it. Each has to start
    // normally.
    const QStringList runs[] = {
        {QStringLiteral("quillory"), QStringLiteral("--clean"), QStringLiteral("--first-run-check")},
        {QStringLiteral("quillory"), QStringLiteral("--clean")},
        {QStringLiteral("quillory"), QStringLiteral("/tmp/fr")},
    };
    for (const QStringList &arguments : runs) {
        FirstRunCheck::beginIfAsked(arguments);
        EXPECT_FALSE(FirstRunCheck::active()) << arguments.join(u' ').toStdString();
    }
    // Starting as usual also means silence: no status is asked for and no line is written.
    EXPECT_EQ(status, std::nullopt);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(QuilloryPaths::override(), std::nullopt);
    CheckEnd::setLeave({});
    CheckOutput::setSink({});
}

} // namespace
} // namespace QUILLORY_UNITY_ID
