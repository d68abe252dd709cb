#include "NotificationManager.h"
#include "ProviderSetup.h"
#include "UsageManager.h"
#include "UsageProvider.h"
#include "UsageService.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class NoNotifications : public NotificationManager
{
public:
    void sendNotification(const QString &, const QString &) override { ++sent; }
    int sent = 0;
};

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QStringList limitNames(const ProviderState &state)
{
    QStringList names;
    if (state.usage) {
        for (const UsageLimit &limit : state.usage->limits)
            names.append(limit.name);
    }
    return names;
}

const QByteArray UserClaudeToken = "sk-ant-oat01-USER-OWN-claude"_ba;
const QByteArray UserCodexToken = "USER-OWN-codex"_ba;

} // namespace

class TestProviderSetup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // Runs one refresh over the set-up's providers, as `quotix status` does.
    static void refreshOnce(UsageManager &manager)
    {
        QSignalSpy finished(&manager, &UsageManager::refreshFinished);
        manager.refresh();
        QVERIFY(finished.wait(10000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The user's own credentials, which the demo must leave alone.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("CLAUDE_CONFIG_DIR", m_home.filePath(u".claude"_s).toUtf8());
        qputenv("CODEX_HOME", m_home.filePath(u".codex"_s).toUtf8());
        QVERIFY(writeFile(m_home.filePath(u".claude/.credentials.json"_s),
                          R"({"claudeAiOauth":{"accessToken":")"_ba + UserClaudeToken + R"("}})"_ba));
        QVERIFY(writeFile(m_home.filePath(u".codex/auth.json"_s), R"({"tokens":{"access_token":")"_ba + UserCodexToken + R"("}})"_ba));
    }

    void cleanup()
    {
        qunsetenv(ClaudeUsageUrlVariable);
        qunsetenv(CodexUsageUrlVariable);
    }

    void overrideRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https anywhere") << u"https://usage.example.com/api/oauth/usage"_s << true;
        QTest::newRow("https with port and query") << u"https://example.com:8443/u?x=1"_s << true;
        QTest::newRow("http 127.0.0.1") << u"http://127.0.0.1:8080/api/oauth/usage"_s << true;
        QTest::newRow("http 127.255.0.9") << u"http://127.255.0.9/x"_s << true;
        QTest::newRow("http localhost") << u"http://localhost:9/x"_s << true;
        QTest::newRow("http LOCALHOST") << u"http://LOCALHOST/x"_s << true;
        QTest::newRow("http ::1") << u"http://[::1]:9/x"_s << true;
        QTest::newRow("http elsewhere") << u"http://example.com/x"_s << false;
        QTest::newRow("http private address") << u"http://192.168.1.2/x"_s << false;
        QTest::newRow("http 128.0.0.1") << u"http://128.0.0.1/x"_s << false;
        QTest::newRow("userinfo trick") << u"http://127.0.0.1@evil.com/x"_s << false;
        QTest::newRow("userinfo with port trick") << u"http://127.0.0.1:80@evil.com/x"_s << false;
        QTest::newRow("userinfo on https") << u"https://user:pw@example.com/x"_s << false;
        QTest::newRow("localhost lookalike") << u"http://localhost.evil.com/x"_s << false;
        QTest::newRow("loopback lookalike") << u"http://127.0.0.1.evil.com/x"_s << false;
        QTest::newRow("no host") << u"https:///x"_s << false;
        QTest::newRow("no scheme") << u"127.0.0.1:8080/x"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/x"_s << false;
        QTest::newRow("spaces") << u"https://exa mple.com/x"_s << false;
        QTest::newRow("not a URL") << u"yes please"_s << false;
    }

    void overrideRule()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        qputenv(CodexUsageUrlVariable, value.toUtf8());
        QString error;
        const std::optional<QUrl> url = endpointOverride(CodexUsageUrlVariable, &error);
        QCOMPARE(url.has_value(), accepted);
        if (accepted) {
            QVERIFY(error.isEmpty());
            QCOMPARE(url->toString(), QUrl(value).toString());
        } else {
            QCOMPARE(error, u"quotix: QUOTIX_CODEX_USAGE_URL must be an https URL, or http to a loopback address (got \"%1\")"_s.arg(value));
        }
    }

    void unsetOrEmptyOverrideMeansTheDefault()
    {
        QString error;
        QVERIFY(!endpointOverride(ClaudeUsageUrlVariable, &error));
        qputenv(ClaudeUsageUrlVariable, QByteArray());
        QVERIFY(!endpointOverride(ClaudeUsageUrlVariable, &error));
        QVERIFY(error.isEmpty());
    }

    void badOverrideStopsTheSetUp_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("normal") << false;
        QTest::newRow("demo") << true;
    }

    void badOverrideStopsTheSetUp()
    {
        QFETCH(bool, demo);
        qputenv(ClaudeUsageUrlVariable, "https://fine.example.com/"_ba);
        qputenv(CodexUsageUrlVariable, "http://10.0.0.1/"_ba);
        QString error;
        QVERIFY(!makeProviderSetup(demo, &error));
        QVERIFY2(error.contains(u"QUOTIX_CODEX_USAGE_URL"_s), qPrintable(error));
    }

    void overridesReceiveTheUsersTokens()
    {
        UsageService service;
        QVERIFY(service.listen());
        service.setDefaultAnswer(UsageService::ClaudePath, {200, R"({"seven_day":{"utilization":5}})"_ba, {}, {}, {}});
        service.setDefaultAnswer(UsageService::CodexPath, {200, R"({"rate_limit":{}})"_ba, {}, {}, {}});
        qputenv(ClaudeUsageUrlVariable, service.url(UsageService::ClaudePath).toEncoded());
        qputenv(CodexUsageUrlVariable, service.url(UsageService::CodexPath).toEncoded());

        QString error;
        std::optional<ProviderSetup> setup = makeProviderSetup(false, &error);
        QVERIFY2(setup, qPrintable(error));
        QVERIFY(!setup->demoService);
        QCOMPARE(setup->providers.size(), 2);
        QCOMPARE(setup->providers[0]->id(), u"claude"_s);
        QCOMPARE(setup->providers[1]->id(), u"codex"_s);

        NoNotifications notifications;
        UsageManager manager(setup->providers, &notifications);
        refreshOnce(manager);
        QCOMPARE(limitNames(manager.providerStates().value(u"claude"_s)), QStringList{u"Weekly (7d)"_s});
        QVERIFY(manager.providerStates().value(u"codex"_s).usage);

        QSet<QByteArray> authorizations;
        for (const RecordedRequest &request : service.requests())
            authorizations.insert(request.header("Authorization"_ba));
        QCOMPARE(authorizations, (QSet<QByteArray>{"Bearer "_ba + UserClaudeToken, "Bearer "_ba + UserCodexToken}));
    }

    void demoServesEveryWindowWithoutTheUsersCredentials()
    {
        // Overrides that would catch any request: the demo must not use them.
        UsageService trap;
        QVERIFY(trap.listen());
        qputenv(ClaudeUsageUrlVariable, trap.url(UsageService::ClaudePath).toEncoded());
        qputenv(CodexUsageUrlVariable, trap.url(UsageService::CodexPath).toEncoded());

        QString error;
        std::optional<ProviderSetup> setup = makeProviderSetup(true, &error);
        QVERIFY2(setup, qPrintable(error));
        QVERIFY(setup->demoService);
        setup->demoService->setKeepsRequests(true);
        for (const auto &provider : std::as_const(setup->providers))
            QVERIFY(provider->isAvailable());

        NoNotifications notifications;
        UsageManager manager(setup->providers, &notifications);
        refreshOnce(manager);
        const ProviderState claude = manager.providerStates().value(u"claude"_s);
        const ProviderState codex = manager.providerStates().value(u"codex"_s);
        QCOMPARE(limitNames(claude), (QStringList{u"Session (5h)"_s, u"Weekly (7d)"_s, u"Sonnet"_s}));
        QCOMPARE(limitNames(codex), (QStringList{u"5 Hour"_s, u"Weekly"_s, u"Code Review"_s}));
        for (const ProviderState &state : {claude, codex}) {
            QVERIFY(!state.error);
            for (const UsageLimit &limit : state.usage->limits)
                QVERIFY(limit.resetTime && *limit.resetTime > QDateTime::currentDateTimeUtc());
        }
        QCOMPARE(manager.statusColor(), NamedColor::Yellow); // the orange band of the demo

        QVERIFY(trap.requests().isEmpty());
        const QList<RecordedRequest> requests = setup->demoService->requests();
        QCOMPARE(requests.size(), 2);
        for (const RecordedRequest &request : requests) {
            const QByteArray authorization = request.header("Authorization"_ba);
            QVERIFY(authorization.startsWith("Bearer quotix-demo-"_ba));
            QVERIFY(!authorization.contains(UserClaudeToken) && !authorization.contains(UserCodexToken));
        }
    }
};

QTEST_GUILESS_MAIN(TestProviderSetup)
#include "test_providersetup.moc"
