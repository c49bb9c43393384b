// Message ids from the data folder's state file: rising strictly within
// one millisecond, across restarts, against a clock set back, and between
// processes issuing at the same moment.
#include "messageid.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QDateTime kNow(QDate(2027, 1, 3), QTime(10, 15, 30, 250));

TEST(MessageId, RisesWithinOneMillisecondAndAcrossRestarts)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QString::fromLatin1(sepa::kMessageIdFileName));
    const sepa::IssuedMessageId first = sepa::issueMessageId(state, kNow, 0xABCDEF01u);
    EXPECT_EQ(first.id, QStringLiteral("TX20270103101530250-ABCDEF01"));
    EXPECT_EQ(first.created, kNow);
    EXPECT_TRUE(first.warning.isEmpty());

    // The same moment and the same chance again, as a second export in the
    // same millisecond (or a restart whose clock shows the same time) would.
    const sepa::IssuedMessageId second = sepa::issueMessageId(state, kNow, 0xABCDEF01u);
    EXPECT_EQ(second.id, QStringLiteral("TX20270103101530251-ABCDEF01"));
    // A clock set back by an hour still gives a later time than issued.
    const sepa::IssuedMessageId third = sepa::issueMessageId(state, kNow.addSecs(-3600), 0xABCDEF01u);
    EXPECT_EQ(third.id, QStringLiteral("TX20270103101530252-ABCDEF01"));
    // A later clock is taken as it is.
    const sepa::IssuedMessageId later = sepa::issueMessageId(state, kNow.addSecs(60), 7u);
    EXPECT_EQ(later.id, QStringLiteral("TX20270103101630250-00000007"));
    EXPECT_EQ(later.created, kNow.addSecs(60));
}

// Four processes issuing 50 ids each at the same moment: 200 different ids.
TEST(MessageId, ProcessesAtTheSameMomentNeverShareAnId)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QString::fromLatin1(sepa::kMessageIdFileName));
    constexpr int kProcesses = 4, kEach = 50;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            QByteArray ids;
            for (int i = 0; i < kEach; ++i)
                ids += sepa::issueMessageId(state, kNow, 0u).id.toLatin1() + '\n';
            const bool written = ::write(fds[1], ids.constData(), size_t(ids.size())) == ids.size();
            ::_exit(written ? 0 : 1);
        }
    }
    ::close(fds[1]);
    QByteArray all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, n);
    ::close(fds[0]);
    for (int p = 0; p < kProcesses; ++p) {
        int status = 0;
        ::wait(&status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QList<QByteArray> ids = all.trimmed().split('\n');
    EXPECT_EQ(ids.size(), kProcesses * kEach);
    EXPECT_EQ(QSet<QByteArray>(ids.begin(), ids.end()).size(), kProcesses * kEach);
}

TEST(MessageId, UnusableStateFileFallsBackToTheClockAndSaysSo)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("fehlt/") + QString::fromLatin1(sepa::kMessageIdFileName));
    const sepa::IssuedMessageId id = sepa::issueMessageId(state, kNow, 1u);
    EXPECT_EQ(id.id, QStringLiteral("TX20270103101530250-00000001"));
    EXPECT_TRUE(id.warning.startsWith(QStringLiteral("Die Nachrichtennummern-Datei"))) << id.warning.toStdString();
}

} // namespace
