// Black-box runs of the built `quotix status`: a temporary home, the
// endpoints pointed at a substitute service in this process.

#include "demo/UsageService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray ClaudeToken = "sk-ant-oat01-test-claude-SECRET"_ba;
const QByteArray CodexToken = "eyJ-test-codex-SECRET"_ba;

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonArray providers; // of stdout as JSON, when it is
};

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(QUOTIX_TEST_DATA) + u"/status/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStatusCommand : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<UsageService> m_service;
    QProcessEnvironment m_environment;

    // The tray's settings file, where quotix status reads them.
    void writeSettings(const QByteArray &lines)
    {
        QVERIFY(QDir().mkpath(m_home->filePath(u"config/Quotix"_s)));
        QFile file(m_home->filePath(u"config/Quotix/Quotix.conf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + lines);
    }

    // The command-line tools' credential files, holding the tokens above.
    void giveCredentials()
    {
        m_environment.insert(u"CLAUDE_CONFIG_DIR"_s, QStringLiteral(QUOTIX_TEST_DATA "/status/home"));
        m_environment.insert(u"CODEX_HOME"_s, QStringLiteral(QUOTIX_TEST_DATA "/status/home"));
    }

    // Runs quotix with the arguments; the event loop keeps turning meanwhile,
    // so the service in this process can answer. A token in the output spoils
    // the exit code, so every test checks for leaks.
    Run run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral(QUOTIX_EXECUTABLE), arguments);
        Run result;
        if (!finished.wait(30000))
            return result; // and the process is killed
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        result.providers = QJsonDocument::fromJson(result.out)[u"providers"_s].toArray();
        for (const QByteArray &token : {ClaudeToken, CodexToken}) {
            if (result.out.contains(token) || result.err.contains(token))
                result.exitCode = -3;
        }
        return result;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_service = std::make_unique<UsageService>();
        QVERIFY(m_home->isValid() && m_service->listen());
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"NO_COLOR"_s, u"CLAUDE_CONFIG_DIR"_s, u"CODEX_HOME"_s})
            m_environment.remove(name);
        m_environment.insert(u"HOME"_s, m_home->path());
        m_environment.insert(u"XDG_CONFIG_HOME"_s, m_home->filePath(u"config"_s));
        m_environment.insert(u"QUOTIX_CLAUDE_USAGE_URL"_s, m_service->url(UsageService::ClaudePath).toString());
        m_environment.insert(u"QUOTIX_CODEX_USAGE_URL"_s, m_service->url(UsageService::CodexPath).toString());
    }

    void reportsEveryLimitOfBothProviders()
    {
        giveCredentials();
        m_service->setDefaultAnswer(UsageService::ClaudePath,
                                    ServiceAnswer{200, fixture(u"claude-usage.json"_s), {}, {}, {}});
        m_service->setDefaultAnswer(UsageService::CodexPath,
                                    ServiceAnswer{200, fixture(u"codex-usage.json"_s), {}, {}, {}});

        const Run result = run({u"status"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 0);
        // Only the word that substitute endpoints are in use.
        QCOMPARE(
            result.err,
            (u"quotix: Claude usage from %1 (QUOTIX_CLAUDE_USAGE_URL)\nquotix: Codex usage from %2 (QUOTIX_CODEX_USAGE_URL)\n"_s)
                .arg(m_service->url(UsageService::ClaudePath).toString(),
                     m_service->url(UsageService::CodexPath).toString())
                .toUtf8());
        QCOMPARE(QJsonDocument::fromJson(result.out)[u"statusColor"_s].toString(), u"red"_s);
        QJsonArray limits; // per provider, the figures the services sent
        for (const QJsonValue &provider : result.providers) {
            QJsonArray sent;
            for (const QJsonValue &limit : provider[u"usage"_s][u"limits"_s].toArray()) {
                sent.append(QJsonObject{{u"name"_s, limit[u"name"_s]},
                                        {u"utilization"_s, limit[u"utilization"_s]},
                                        {u"resetTime"_s, limit[u"resetTime"_s]}});
                // The pace of a window follows from its length.
                QCOMPARE(limit[u"elapsedFraction"_s].isNull(), limit[u"windowSeconds"_s].isNull());
            }
            limits.append(sent);
        }
        QCOMPARE(limits, QJsonDocument::fromJson(fixture(u"limits.json"_s)).array());

        // Each service got exactly its own user's token.
        for (const RecordedRequest &request : m_service->requests()) {
            const QByteArray token
                = request.path == QByteArray(UsageService::ClaudePath.latin1()) ? ClaudeToken : CodexToken;
            QCOMPARE(request.header("Authorization"_ba), "Bearer "_ba + token);
        }
        QCOMPARE(m_service->requests().size(), 2);
    }

    void reportsFailuresWithTheirMessages()
    {
        giveCredentials();
        m_service->setDefaultAnswer(
            UsageService::ClaudePath,
            ServiceAnswer{403,
                          R"({"error":{"message":"OAuth token does not meet scope requirement user:profile"}})"_ba,
                          {},
                          {},
                          {}});
        m_service->setDefaultAnswer(UsageService::CodexPath, ServiceAnswer{500, "{}"_ba, {}, {}, {}});

        const Run result = run({u"status"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.providers[0][u"error"_s].toString(), u"Claude token missing required scope."_s);
        QCOMPARE(result.providers[1][u"error"_s].toString(), u"API error (code: 500)"_s);
        QCOMPARE(m_service->requests().size(), 2); // not retried
    }

    void withoutAnyCredentialsShowsTheEmptyState()
    {
        const Run text = run({u"status"_s});
        QCOMPARE(text.exitCode, 1);
        QVERIFY2(text.out.startsWith("No providers configured.\nRun 'claude' or 'codex' in Terminal to log in.\n"_ba),
                 text.out.constData());
        QVERIFY(m_service->requests().isEmpty());
    }

    void wrongUseStopsBeforeAnyRequest()
    {
        giveCredentials();
        const Run wrongUse = run({u"status"_s, u"--jsn"_s});
        QCOMPARE(wrongUse.exitCode, 2);
        QVERIFY(wrongUse.err.contains("Try 'quotix status --help'."_ba));

        // A bad override is a configuration fault, reported before any request.
        m_environment.insert(u"QUOTIX_CODEX_USAGE_URL"_s, u"http://example.com/backend-api/wham/usage"_s);

        const Run result = run({u"status"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(result.err,
                 "quotix: QUOTIX_CODEX_USAGE_URL must be an https URL, or http to a loopback address "
                 "(got \"http://example.com/backend-api/wham/usage\")\n"_ba);
        QVERIFY(m_service->requests().isEmpty());
    }

    void demoWorksWithAnEmptyHome()
    {
        const Run result = run({u"status"_s, u"--demo"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(m_service->requests().isEmpty()); // the overrides are for real providers only
        QStringList names;
        for (const QJsonValue &provider : result.providers) {
            for (const QJsonValue &limit : provider[u"usage"_s][u"limits"_s].toArray())
                names.append(limit[u"name"_s].toString());
        }
        QCOMPARE(names,
                 (QStringList{u"Session (5h)"_s, u"Weekly (7d)"_s, u"Sonnet"_s, u"5 Hour"_s, u"Weekly"_s,
                              u"Code Review"_s}));
        QCOMPARE(QJsonDocument::fromJson(result.out)[u"statusColor"_s].toString(), u"yellow"_s);

        const Run text = run({u"status"_s, u"--demo"_s});
        QCOMPARE(text.exitCode, 0);
        QVERIFY(text.out.contains("Resets in "_ba));
        QVERIFY(!text.out.contains('\x1b')); // not a terminal
        QVERIFY(text.out.contains("  76%  "_ba));

        const Run remaining = run({u"status"_s, u"--demo"_s, u"--remaining"_s});
        QCOMPARE(remaining.exitCode, 0);
        QVERIFY2(remaining.out.contains(" 24% left  "_ba), remaining.out.constData());
    }

    void statusBarFormatsShowTheTraysWindow()
    {
        giveCredentials();
        m_service->setDefaultAnswer(UsageService::ClaudePath,
                                    ServiceAnswer{200, fixture(u"claude-usage.json"_s), {}, {}, {}});
        m_service->setDefaultAnswer(UsageService::CodexPath,
                                    ServiceAnswer{200, fixture(u"codex-usage.json"_s), {}, {}, {}});

        const Run waybar = run({u"status"_s, u"--format"_s, u"waybar"_s});
        QCOMPARE(waybar.exitCode, 0);
        QVERIFY(waybar.out.endsWith('\n') && waybar.out.count('\n') == 1);
        const QJsonObject line = QJsonDocument::fromJson(waybar.out).object();
        QVERIFY(line[u"text"_s].toString().contains(u"71%"_s) && line[u"text"_s].toString().contains(u"93%"_s));
        QCOMPARE(line[u"tooltip"_s].toString(), u"Claude \u2014 Weekly (7d): 71%\nCodex \u2014 Weekly: 93%"_s);
        QCOMPARE(line[u"class"_s].toString(), u"red"_s);
        QCOMPARE(line[u"percentage"_s].toInt(), 93);

        // The tray's settings choose the window and what is shown of it.
        writeSettings("menuBarDisplayMode=session\ndisplayAs=remaining\n");
        const QJsonObject session = QJsonDocument::fromJson(run({u"status"_s, u"--format=waybar"_s}).out).object();
        const QString sessionText = session[u"text"_s].toString();
        QVERIFY2(sessionText.contains(u"54% left"_s) && sessionText.contains(u"87% left"_s), qPrintable(sessionText));
        QCOMPARE(session[u"class"_s].toString(), u"green"_s);
        QCOMPARE(session[u"percentage"_s].toInt(), 45);

        // A template with an unknown field is refused before any request.
        const qsizetype requests = m_service->requests().size();
        const Run unknown = run({u"status"_s, u"--format"_s, u"{claude.weekly} {claude.monthly}"_s});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.out.isEmpty());
        QVERIFY2(unknown.err.contains("unknown field \"{claude.monthly}\""), unknown.err.constData());
        QCOMPARE(m_service->requests().size(), requests);
    }

    void followPrintsAfterEveryRefreshUntilTold()
    {
        giveCredentials();
        m_service->setDefaultAnswer(UsageService::ClaudePath,
                                    ServiceAnswer{200, fixture(u"claude-usage.json"_s), {}, {}, {}});
        m_service->setDefaultAnswer(UsageService::CodexPath,
                                    ServiceAnswer{200, fixture(u"codex-usage.json"_s), {}, {}, {}});
        writeSettings("refreshInterval=0.2\n");

        // Ended by SIGTERM: a clean exit after one line per refresh.
        QProcess follow;
        follow.setProcessEnvironment(m_environment);
        follow.start(QStringLiteral(QUOTIX_EXECUTABLE), {u"status"_s, u"--follow"_s, u"--format"_s, u"{max}"_s});
        QTRY_VERIFY_WITH_TIMEOUT(follow.bytesAvailable() >= 3 * 4, 20000);
        follow.terminate();
        QVERIFY(follow.waitForFinished(10000));
        QCOMPARE(follow.exitStatus(), QProcess::NormalExit);
        QCOMPARE(follow.exitCode(), 0);
        const QList<QByteArray> lines = follow.readAllStandardOutput().split('\n');
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.constLast(), QByteArray()); // whole lines only
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines.at(i), "93%"_ba);
        QVERIFY(m_service->requests().size() >= 2 * (lines.size() - 1));

        // Its reader gone, it ends by itself and quietly, not by SIGPIPE (which pipefail would report).
        QProcess reader;
        reader.setProcessEnvironment(m_environment);
        reader.start(u"bash"_s,
                     {u"-c"_s, u"set -o pipefail; \"$0\" status --follow --format waybar | head -n 1"_s,
                      QStringLiteral(QUOTIX_EXECUTABLE)});
        QSignalSpy finished(&reader, &QProcess::finished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        QVERIFY(reader.readAllStandardOutput().startsWith("{\"class\":\"red\""));
    }
};

QTEST_GUILESS_MAIN(TestStatusCommand)
#include "test_statuscommand.moc"