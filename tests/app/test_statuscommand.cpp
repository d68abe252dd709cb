// Black-box runs of the built `quotix status`: a temporary home with the
// command-line tools' credential files, the endpoints pointed at a substitute
// service in this process.

#include "UsageService.h"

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
    QJsonObject json; // stdout as JSON, when it is
};

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(QUOTIX_TEST_DATA) + u"/status/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

ServiceAnswer answer(int status, const QByteArray &body)
{
    ServiceAnswer a;
    a.status = status;
    a.body = body;
    return a;
}

QJsonObject providerIn(const Run &run, int index)
{
    return run.json.value(u"providers"_s).toArray().at(index).toObject();
}

} // namespace

class TestStatusCommand : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<UsageService> m_service;
    QProcessEnvironment m_environment;

    void giveClaudeCredentials()
    {
        QVERIFY(writeFile(m_home->filePath(u"claude-config/.credentials.json"_s),
                          R"({"claudeAiOauth":{"accessToken":")"_ba + ClaudeToken
                              + R"(","refreshToken":"sk-ant-ort01-x","expiresAt":1796572800000,"scopes":["user:inference"]}})"_ba));
    }

    void giveCodexCredentials()
    {
        QVERIFY(writeFile(m_home->filePath(u"codex-home/auth.json"_s),
                          R"({"auth_mode":"chatgpt","OPENAI_API_KEY":null,"tokens":{"access_token":")"_ba + CodexToken + R"("}})"_ba));
    }

    // Runs quotix with the arguments; the event loop keeps turning meanwhile,
    // so the service in this process can answer.
    Run run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setProgram(QStringLiteral(QUOTIX_EXECUTABLE));
        process.setArguments(arguments);
        QSignalSpy finished(&process, &QProcess::finished);
        process.start();
        Run result;
        if (!finished.wait(30000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        result.json = QJsonDocument::fromJson(result.out).object();
        return result;
    }

    static bool tokenLeaked(const Run &run)
    {
        return run.out.contains(ClaudeToken) || run.err.contains(ClaudeToken) || run.out.contains(CodexToken)
            || run.err.contains(CodexToken);
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_service = std::make_unique<UsageService>();
        QVERIFY(m_service->listen());

        m_environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"QUOTIX_CLAUDE_USAGE_URL"_s, u"QUOTIX_CODEX_USAGE_URL"_s, u"NO_COLOR"_s})
            m_environment.remove(name);
        m_environment.insert(u"HOME"_s, m_home->path());
        m_environment.insert(u"CLAUDE_CONFIG_DIR"_s, m_home->filePath(u"claude-config"_s));
        m_environment.insert(u"CODEX_HOME"_s, m_home->filePath(u"codex-home"_s));
        m_environment.insert(u"XDG_CONFIG_HOME"_s, m_home->filePath(u"config"_s));
        m_environment.insert(u"XDG_DATA_HOME"_s, m_home->filePath(u"data"_s));
        m_environment.insert(u"XDG_CACHE_HOME"_s, m_home->filePath(u"cache"_s));
        m_environment.insert(u"QUOTIX_CLAUDE_USAGE_URL"_s, m_service->url(UsageService::ClaudePath).toString());
        m_environment.insert(u"QUOTIX_CODEX_USAGE_URL"_s, m_service->url(UsageService::CodexPath).toString());
    }

    void reportsEveryLimitOfBothProviders()
    {
        giveClaudeCredentials();
        giveCodexCredentials();
        m_service->setDefaultAnswer(UsageService::ClaudePath, answer(200, fixture(u"claude-usage.json"_s)));
        m_service->setDefaultAnswer(UsageService::CodexPath, answer(200, fixture(u"codex-usage.json"_s)));

        const Run result = run({u"status"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        QVERIFY(!tokenLeaked(result));
        QCOMPARE(result.json.value(u"statusColor"_s).toString(), u"red"_s);
        QVERIFY(result.json.value(u"lastUpdated"_s).toString().endsWith(u'Z'));

        const QJsonObject claude = providerIn(result, 0);
        QCOMPARE(claude.value(u"id"_s).toString(), u"claude"_s);
        QCOMPARE(claude.value(u"name"_s).toString(), u"Claude"_s);
        QCOMPARE(claude.value(u"available"_s).toBool(), true);
        QVERIFY(claude.value(u"error"_s).isNull());
        const QJsonArray claudeLimits{
            QJsonObject{{u"name"_s, u"Session (5h)"_s}, {u"utilization"_s, 45.5}, {u"resetTime"_s, u"2026-12-06T18:59:59.604Z"_s}},
            QJsonObject{{u"name"_s, u"Weekly (7d)"_s}, {u"utilization"_s, 71}, {u"resetTime"_s, u"2026-12-10T07:00:00.000Z"_s}},
        };
        QCOMPARE(claude.value(u"usage"_s)[u"limits"_s].toArray(), claudeLimits);
        QCOMPARE(claude.value(u"usage"_s)[u"maxUtilization"_s].toDouble(), 71.0);

        const QJsonObject codex = providerIn(result, 1);
        QCOMPARE(codex.value(u"name"_s).toString(), u"Codex"_s);
        const QJsonArray codexLimits{
            QJsonObject{{u"name"_s, u"5 Hour"_s}, {u"utilization"_s, 12.25}, {u"resetTime"_s, u"2026-12-06T16:00:00.000Z"_s}},
            QJsonObject{{u"name"_s, u"Weekly"_s}, {u"utilization"_s, 93}, {u"resetTime"_s, u"2026-12-11T14:40:00.000Z"_s}},
            QJsonObject{{u"name"_s, u"Code Review"_s}, {u"utilization"_s, 0}, {u"resetTime"_s, u"1970-01-01T00:00:00.000Z"_s}},
        };
        QCOMPARE(codex.value(u"usage"_s)[u"limits"_s].toArray(), codexLimits);

        // Each service got exactly its own user's token.
        const QList<RecordedRequest> requests = m_service->requests();
        QCOMPARE(requests.size(), 2);
        for (const RecordedRequest &request : requests) {
            const QByteArray token = request.path == QByteArray(UsageService::ClaudePath.latin1()) ? ClaudeToken : CodexToken;
            QCOMPARE(request.header("Authorization"_ba), "Bearer "_ba + token);
        }
    }

    void reportsFailuresWithTheirMessages_data()
    {
        QTest::addColumn<int>("claudeStatus");
        QTest::addColumn<QByteArray>("claudeBody");
        QTest::addColumn<int>("codexStatus");
        QTest::addColumn<QString>("claudeError");
        QTest::addColumn<QString>("codexError");
        const QByteArray scope = R"({"error":{"type":"permission_error","message":"OAuth token does not meet scope requirement user:profile"}})"_ba;
        QTest::newRow("codex server error") << 200 << R"({"five_hour":{"utilization":3}})"_ba << 500 << QString()
                                            << u"API error (code: 500)"_s;
        QTest::newRow("claude scope, codex forbidden") << 403 << scope << 403 << u"Claude token missing required scope."_s
                                                       << u"Not logged in to Codex."_s;
        QTest::newRow("claude expired, codex rate limited") << 401 << R"({"error":{"message":"expired"}})"_ba << 429
                                                            << u"Not logged in to Claude."_s << u"API error (code: 429)"_s;
        QTest::newRow("claude not an object") << 200 << "[1,2]"_ba << 200 << u"Invalid response from API"_s << QString();
    }

    void reportsFailuresWithTheirMessages()
    {
        QFETCH(int, claudeStatus);
        QFETCH(QByteArray, claudeBody);
        QFETCH(int, codexStatus);
        QFETCH(QString, claudeError);
        QFETCH(QString, codexError);
        giveClaudeCredentials();
        giveCodexCredentials();
        m_service->setDefaultAnswer(UsageService::ClaudePath, answer(claudeStatus, claudeBody));
        m_service->setDefaultAnswer(UsageService::CodexPath, answer(codexStatus, R"({"rate_limit":{}})"_ba));

        const Run result = run({u"status"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!tokenLeaked(result));
        const QJsonObject claude = providerIn(result, 0);
        const QJsonObject codex = providerIn(result, 1);
        QCOMPARE(claude.value(u"error"_s).toString(), claudeError);
        QCOMPARE(codex.value(u"error"_s).toString(), codexError);
        // A provider that failed in its first run has no usage and no update time.
        const QJsonObject failed = claudeError.isEmpty() ? codex : claude;
        QVERIFY(failed.value(u"usage"_s).isNull());
        QVERIFY(failed.value(u"lastUpdated"_s).isNull());
        // Not retried: HTTP failures are final.
        QCOMPARE(m_service->requests().size(), 2);

        // The terminal rendering shows the same message.
        const Run text = run({u"status"_s});
        QCOMPARE(text.exitCode, 1);
        QVERIFY(text.out.contains((u"  "_s + (claudeError.isEmpty() ? codexError : claudeError) + u'\n').toUtf8()));
        QVERIFY(!text.out.contains('\x1b')); // not a terminal
    }

    void providersWithoutCredentialsAreNotAsked()
    {
        giveCodexCredentials();
        m_service->setDefaultAnswer(UsageService::CodexPath, answer(200, fixture(u"codex-usage.json"_s)));

        const Run result = run({u"status"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject claude = providerIn(result, 0);
        QCOMPARE(claude.value(u"available"_s).toBool(), false);
        QVERIFY(claude.value(u"usage"_s).isNull());
        QVERIFY(claude.value(u"error"_s).isNull());
        QCOMPARE(providerIn(result, 1).value(u"available"_s).toBool(), true);
        QCOMPARE(m_service->requests().size(), 1);
        QCOMPARE(m_service->requests().first().path, QByteArray(UsageService::CodexPath.latin1()));
    }

    void withoutAnyCredentialsShowsTheEmptyState()
    {
        const Run text = run({u"status"_s});
        QCOMPARE(text.exitCode, 1);
        QVERIFY2(text.out.startsWith("No providers configured.\nRun 'claude' or 'codex' in Terminal to log in.\n"_ba),
                 text.out.constData());
        const Run json = run({u"status"_s, u"--json"_s});
        QCOMPARE(json.exitCode, 1);
        QCOMPARE(json.json.value(u"providers"_s).toArray().size(), 2);
        QVERIFY(m_service->requests().isEmpty());
    }

    void badOverrideStopsBeforeAnyRequest()
    {
        giveClaudeCredentials();
        giveCodexCredentials();
        m_service->setDefaultAnswer(UsageService::ClaudePath, answer(200, "{}"_ba));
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
        m_environment.remove(u"QUOTIX_CLAUDE_USAGE_URL"_s);
        m_environment.remove(u"QUOTIX_CODEX_USAGE_URL"_s);
        const Run result = run({u"status"_s, u"--demo"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 0);
        QStringList names;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(providerIn(result, i).value(u"available"_s).toBool(), true);
            for (const QJsonValue &limit : providerIn(result, i).value(u"usage"_s)[u"limits"_s].toArray())
                names.append(limit[u"name"_s].toString());
        }
        QCOMPARE(names, (QStringList{u"Session (5h)"_s, u"Weekly (7d)"_s, u"Sonnet"_s, u"5 Hour"_s, u"Weekly"_s, u"Code Review"_s}));
        QCOMPARE(result.json.value(u"statusColor"_s).toString(), u"yellow"_s);

        const Run text = run({u"status"_s, u"--demo"_s});
        QCOMPARE(text.exitCode, 0);
        QVERIFY(text.out.contains("Resets in "_ba));
    }

    void invocation_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("stdoutStart");
        QTest::newRow("version") << QStringList{u"status"_s, u"--version"_s} << 0 << "quotix 1."_ba;
        QTest::newRow("help") << QStringList{u"status"_s, u"--help"_s} << 0 << "Usage: quotix [options] status"_ba;
        QTest::newRow("unknown option") << QStringList{u"status"_s, u"--jsn"_s} << 2 << QByteArray();
        QTest::newRow("extra argument") << QStringList{u"status"_s, u"now"_s} << 2 << QByteArray();
    }

    void invocation()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, stdoutStart);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.out.startsWith(stdoutStart), result.out.constData());
        if (exitCode == 2)
            QVERIFY(result.err.contains("Try 'quotix status --help'."_ba));
        QVERIFY(m_service->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStatusCommand)
#include "test_statuscommand.moc"
