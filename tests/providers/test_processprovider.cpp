// The tray's provider runs each attempt in a real quotix-status, which reads
// the login itself and asks the substitute service in this process; what
// the child prints, or fails to, becomes the attempt's result.
#include "providers/ProcessProvider.h"
#include "support/DataRows.h"
#include "support/Files.h"
#include "usage-service/ScriptedService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// This process's children still in the process table, zombies included.
int childProcesses()
{
    const QByteArray me = QByteArray::number(QCoreApplication::applicationPid());
    int count = 0;
    for (const QString &pid : QDir(u"/proc"_s).entryList({u"[0-9]*"_s}, QDir::Dirs)) {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold anything but the last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        count += fields.size() > 1 && fields.at(1) == me;
    }
    return count;
}

struct Attempt
{
    std::optional<FetchResult> result;
    FetchJob *job = nullptr;
};

} // namespace

class TestProcessProvider : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    ScriptedService m_service;

    std::shared_ptr<UsageProvider> claude(FetchProgram program = defaultFetchProgram())
    {
        QString error;
        const std::optional<ProviderSetup> setup = makeProcessProviderSetup(false, program, &error);
        return setup ? setup->providers.first() : nullptr;
    }

    void start(UsageProvider &provider, Attempt &attempt)
    {
        attempt.job = provider.fetchUsage(this);
        connect(attempt.job, &FetchJob::finished, this, [&attempt](const FetchResult &r) { attempt.result = r; });
    }

    FetchResult fetch(UsageProvider &provider)
    {
        Attempt attempt;
        start(provider, attempt);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(attempt.result.has_value(), 30000); }();
        delete attempt.job;
        return attempt.result.value_or(OtherError{u"no answer"_s});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_service.listen());
        // Inherited by every child: the login of the fixtures, the service here.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
        qputenv("CLAUDE_CONFIG_DIR", QUOTIX_TEST_DATA "/status/home");
        qputenv("QUOTIX_CLAUDE_USAGE_URL", m_service.url(UsageService::ClaudePath).toEncoded());
        m_service.setDefaultAnswer(UsageService::ClaudePath, ServiceAnswer{200, testData(u"status/claude-usage.json"_s)});
    }

    // The figures, and a 429 that says when to ask again, come through whole.
    void theChildAsksTheServiceAndAnswers()
    {
        const auto provider = claude();
        QVERIFY(provider && provider->isAvailable());
        const FetchResult figures = fetch(*provider);
        const auto *usage = std::get_if<ProviderUsageResponse>(&figures);
        QVERIFY2(usage, qPrintable(failureDescription(figures)));
        QVERIFY(!usage->limits.isEmpty());
        // The child read the login itself: the tray never held the token.
        QCOMPARE(m_service.requests().constLast().header("Authorization"), "Bearer sk-ant-oat01-test-claude-SECRET"_ba);

        m_service.enqueue(UsageService::ClaudePath, ServiceAnswer{429, "{}"_ba, {{"Retry-After", "120"}}});
        const QDateTime asked = QDateTime::currentDateTimeUtc();
        const FetchResult limited = fetch(*provider);
        const auto *error = std::get_if<ProviderError>(&limited);
        QVERIFY(error && error->isRateLimited() && error->retryAfter());
        QVERIFY(qAbs(asked.secsTo(*error->retryAfter()) - 120) <= 5);
        QCOMPARE(childProcesses(), 0);
    }

    // A child that hangs is killed: on abort without a result, past its
    // limit as timed out; either way it is reaped. One aborted before its
    // start (a refresh superseded at once) is never started.
    void aStuckChildIsKilledAndReaped()
    {
        Attempt early;
        start(*claude(FetchProgram{u"/bin/sh"_s, {u"-c"_s, u"sleep 5"_s, u"sh"_s}, {}}), early);
        early.job->abort();
        QTest::qWait(50);
        QCOMPARE(childProcesses(), 0);
        delete early.job;

        const ScriptedAnswer held(ServiceAnswer{200, "{}"_ba}, ScriptedAnswer::Fault::HeadersThenHold);
        const auto provider = claude();
        const qsizetype before = m_service.requests().size();
        m_service.enqueue(UsageService::ClaudePath, held);
        Attempt aborted;
        start(*provider, aborted);
        QTRY_VERIFY_WITH_TIMEOUT(m_service.requests().size() > before, 20000);
        aborted.job->abort();
        QCOMPARE(childProcesses(), 0);
        QTest::qWait(100);
        QVERIFY(!aborted.result);
        delete aborted.job;

        FetchProgram impatient = defaultFetchProgram();
        impatient.hangLimit = std::chrono::milliseconds(1500);
        m_service.enqueue(UsageService::ClaudePath, held);
        const FetchResult late = fetch(*claude(impatient));
        const auto *timedOut = std::get_if<TransportError>(&late);
        QVERIFY2(timedOut && timedOut->code() == TransportError::Code::TimedOut, qPrintable(failureDescription(late)));
        QCOMPARE(childProcesses(), 0);
    }

    void aChildThatFailsGivesAClearError_data()
    {
        addColumns<QString, QString, QString>("program", "script", "expected");
        const QString sh = u"/bin/sh"_s;
        QTest::newRow("not JSON") << sh << u"echo not json"_s << u"not a JSON object"_s;
        QTest::newRow("silent") << sh << u"exit 0"_s << u"empty"_s;
        QTest::newRow("exit status") << sh << u"echo '{}'; exit 3"_s << u"exit status 3"_s;
        QTest::newRow("crash") << sh << u"kill -KILL $$"_s << u"stopped unexpectedly"_s;
        QTest::newRow("endless") << sh << u"exec cat /dev/zero"_s << u"too long"_s;
        QTest::newRow("missing") << u"/nonexistent/quotix-status"_s << QString() << u"Cannot start"_s;
        // Its standard error goes to the log, a line at a time, with the id.
        QTest::newRow("logs")
            << sh << u"echo careful >&2; echo '{\"result\":\"other\",\"description\":\"logged\",\"wire\":1}'"_s
            << u"logged"_s;
    }

    void aChildThatFailsGivesAClearError()
    {
        const auto [program, script, expected] = fetchRow<QString, QString, QString>("program", "script", "expected");
        if (QByteArray(QTest::currentDataTag()) == "logs")
            QTest::ignoreMessage(QtWarningMsg, "claude careful");
        // The id comes after the arguments: $1 of the script.
        const FetchResult result = fetch(*claude(FetchProgram{program, {u"-c"_s, script, u"sh"_s}, {}}));
        const auto *error = std::get_if<OtherError>(&result);
        QVERIFY2(error && error->description.contains(expected), qPrintable(failureDescription(result)));
        QCOMPARE(childProcesses(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProcessProvider)
#include "test_processprovider.moc"
