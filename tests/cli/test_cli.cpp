// The command line: every face's answer to help and wrong use, the status
// command's one run against scripted providers, which ends at the run's end or
// at the deadline, and black-box runs of `quotix status` from a temporary home,
// the endpoints pointed at a substitute service in this process.
#include "cli/StatusCommand.h"
#include "usage-service/ScriptedService.h"
#include "support/ChildRun.h"
#include "support/Files.h"
#include "support/ScriptedProvider.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray ClaudeToken = "sk-ant-oat01-test-claude-SECRET"_ba;
const QByteArray CodexToken = "eyJ-test-codex-SECRET"_ba;

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<ScriptedService> m_service;
    QProcessEnvironment m_environment;

    // The tray's settings file, where quotix status reads them.
    void writeSettings(const QByteArray &lines)
    {
        QVERIFY(writeFile(m_home->filePath(u"config/Quotix/Quotix.conf"_s), "[General]\n" + lines));
    }

    void answer(const QString &path, const QByteArray &body)
    {
        m_service->setDefaultAnswer(path, ServiceAnswer{200, body});
    }

    // A token in the output spoils the exit code, so every run checks for leaks.
    ChildRun run(const QStringList &arguments, const QString &stdoutFile = {})
    {
        ChildRun result = runChild(QStringLiteral(QUOTIX_EXECUTABLE), arguments, m_environment, stdoutFile);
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
        m_service = std::make_unique<ScriptedService>();
        QVERIFY(m_home->isValid() && m_service->listen());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(u"HOME"_s, m_home->path());
        m_environment.insert(u"XDG_CONFIG_HOME"_s, m_home->filePath(u"config"_s));
        m_environment.insert(u"QUOTIX_CLAUDE_USAGE_URL"_s, m_service->url(UsageService::ClaudePath).toString());
        m_environment.insert(u"QUOTIX_CODEX_USAGE_URL"_s, m_service->url(UsageService::CodexPath).toString());
        // The command-line tools' credential files, holding the tokens above, and figures from both services.
        m_environment.insert(u"CLAUDE_CONFIG_DIR"_s, QStringLiteral(QUOTIX_TEST_DATA "/status/home"));
        m_environment.insert(u"CODEX_HOME"_s, QStringLiteral(QUOTIX_TEST_DATA "/status/home"));
        answer(UsageService::ClaudePath, testData(u"status/claude-usage.json"_s));
        answer(UsageService::CodexPath, testData(u"status/codex-usage.json"_s));
    }

    // Help and version on stdout with status 0, a wrong use (a bad template
    // too) on stderr with 2.
    void everyFaceAnswersItsCommandLine()
    {
        // Help and version need no display at all, so those rows come first; the
        // tray reads its other options once the GUI toolkit took its share, so
        // it gets an offscreen one.
        for (const auto *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            m_environment.remove(QString::fromLatin1(name));
        const char *version = "quotix " QUOTIX_VERSION "\n";
        // The answer: how stdout begins, or what stderr says.
        for (const auto &[arguments, exitCode, answer] : {
                 std::tuple{QStringList{u"--version"_s}, 0, version},
                 {{u"status"_s, u"-v"_s}, 0, version},
                 {{u"-h"_s}, 0, "Usage: quotix [options]\n"},
                 {{u"status"_s, u"--help"_s}, 0, "Usage: quotix [options] status\n"},
                 {{u"screenshot"_s, u"--help"_s}, 0, "Usage: quotix [options] screenshot DIR\n"},
                 {{u"--bogus"_s}, 2, "Try \"quotix --help\".\n"},
                 {{u"status"_s, u"extra"_s}, 2, "Try 'quotix status --help'.\n"},
                 {{u"status"_s, u"--format"_s, u"{max} {acme.weekly}"_s}, 2, "unknown field \"{acme.weekly}\""},
                 {{u"screenshot"_s, u"--dmeo"_s, u"out"_s}, 2, "usage: quotix screenshot [--demo] [--account PROVIDER:LABEL[:FOLDER]]... DIR\n"},
                 {{u"screenshot"_s, u"--demo"_s}, 2, "usage: quotix screenshot [--demo] [--account PROVIDER:LABEL[:FOLDER]]... DIR\n"},
             }) {
            if (exitCode != 0)
                m_environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
            const ChildRun result = run(arguments);
            const QString said = arguments.join(u' ') + u": "_s + QString::fromUtf8(result.out + result.err);
            QVERIFY2(result.exitCode == exitCode, qPrintable(said));
            QVERIFY2(exitCode == 0
                         ? result.out.startsWith(answer) && result.err.isEmpty()
                         : result.out.isEmpty() && result.err.contains("quotix") && result.err.contains(answer),
                     qPrintable(said));
        }
    }

    void aSlowProviderIsCutAtTheDeadlineWhileRetriesFitBeforeIt()
    {
        auto retried = std::make_shared<ScriptedProvider>(u"claude"_s, u"Claude"_s);
        auto slow = std::make_shared<ScriptedProvider>(u"codex"_s, u"Codex"_s);
        const TransportError timedOut(TransportError::Code::TimedOut, u"The request timed out."_s);
        retried->script({{timedOut, 100ms}, {timedOut, 100ms}, {timedOut, 100ms}, {usageOf({{"5 Hour", 40}}), 100ms}});
        slow->script({{usageOf({{"5 Hour", 99}}), 10s}});
        RecordingNotifications notifications;
        const StatusSnapshot snapshot = fetchStatusOnce({retried, slow}, &notifications, {1500ms, 50ms});

        const ProviderState &done = snapshot.providers.at(0).state;
        const ProviderState &cut = snapshot.providers.at(1).state;
        QCOMPARE(retried->attemptTimes.size(), 4);
        QVERIFY(done.usage && !done.error);
        QVERIFY(!cut.usage && !cut.isLoading);
        QCOMPARE(cut.error, u"No answer within 2 seconds."_s);
        QVERIFY(!snapshot.lastUpdated); // the run never ended
        QCOMPARE(statusExitCode(snapshot), 1);
    }

    void reportsEveryLimitOfBothProviders()
    {
        const ChildRun result = run({u"status"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 0);
        // Only the word that substitute endpoints are in use, a line each.
        QVERIFY2(result.err.count('\n') == 2 && result.err.count(" usage from http://127.0.0.1:") == 2,
                 result.err.constData());
        QJsonArray limits; // per provider, the figures the services sent
        for (const QJsonValue &provider : result.json[u"providers"_s].toArray()) {
            if (!provider[u"available"_s].toBool())
                continue; // no login of Copilot's or Gemini's in this home
            QJsonArray sent;
            for (const QJsonValue &limit : provider[u"usage"_s][u"limits"_s].toArray())
                sent.append(QJsonObject{{u"name"_s, limit[u"name"_s]},
                                        {u"utilization"_s, limit[u"utilization"_s]},
                                        {u"resetTime"_s, limit[u"resetTime"_s]}});
            limits.append(sent);
        }
        QCOMPARE(limits, QJsonDocument::fromJson(testData(u"status/limits.json"_s)).array());

        // Each service got exactly its own user's token, once.
        QCOMPARE(m_service->requests().size(), 2);
        for (const RecordedRequest &request : m_service->requests())
            QCOMPARE(request.header("Authorization"_ba),
                     "Bearer "_ba + (request.path == UsageService::ClaudePath.latin1() ? ClaudeToken : CodexToken));
    }

    // The screenshot of the user's own figures, an extra account's too, when
    // no history was ever recorded: the tray's checking children ask the
    // service with the tokens they read themselves.
    void aScreenshotOfTheUsersOwnFiguresWithoutHistory()
    {
        QTemporaryDir out;
        const ChildRun shot = run({u"screenshot"_s, u"--account"_s,
                              u"codex:team:"_s + QStringLiteral(QUOTIX_TEST_DATA "/status/home"), out.path()});
        QCOMPARE(shot.exitCode, 0);
        QVERIFY(QFile::exists(out.filePath(u"panel.png"_s)));
        QCOMPARE(m_service->requests().size(), 3); // Claude, Codex and the account
    }

    // Today's answers with a model's own cap, a monthly window, credits, banked
    // resets and a reached budget, through every output of the command.
    void todaysAnswersShowTheBindingLimitAndTheCredits()
    {
        answer(UsageService::ClaudePath, testData(u"providers/claude/limits_with_fable.json"_s));
        answer(UsageService::CodexPath, testData(u"providers/codex/monthly_team.json"_s));

        const ChildRun json = run({u"status"_s, u"--json"_s});
        QCOMPARE(json.exitCode, 0);
        // The parsing and the JSON shape have tests of their own: here, what the run adds.
        QCOMPARE(json.json[u"providers"_s][0][u"usage"_s][u"binding"_s][u"weekly"_s].toObject(),
                 (QJsonObject{{u"name"_s, u"Fable"_s}, {u"slug"_s, u"fable"_s}, {u"utilization"_s, 100}}));
        QCOMPARE(json.json[u"statusColor"_s].toString(), u"red"_s); // the cap counts

        // An unknown TZ shows the reset's clock time in UTC, and says so.
        m_environment.insert(u"TZ"_s, u"Nowhere/Invalid"_s);
        const ChildRun text = run({u"status"_s});
        const QByteArray words = text.out.simplified();
        QVERIFY2(words.contains(" UTC)"), text.out.constData()); // "(at 14:30 UTC)"
        for (const char *line : {"Weekly (7d) 67% █████████████░░░░░░░ Resets now (",
                                 "Fable 100% ████████████████████ Resets now (",
                                 "Usage credits 12.50 / 40.00 \u20AC ██████░░░░░░░░░░░░░░ Codex Monthly 6%",
                                 "Credits 12.50 2 resets banked Workspace budget reached"})
            QVERIFY2(words.contains(line), text.out.constData());

        const ChildRun fields = run({u"status"_s, u"--format"_s,
                                u"{claude.weekly} {claude.weekly_7d} {claude.fable} {codex.monthly} {codex.max}"_s});
        QCOMPARE(fields.out, "100% 67% 100% 6% 6%\n"_ba);
    }

    void outputThatCannotBeWrittenIsAFailure()
    {
        for (const QStringList &arguments : {QStringList{u"status"_s, u"--json"_s}, QStringList{u"status"_s}}) {
            const ChildRun result = run(arguments, u"/dev/full"_s);
            QCOMPARE(result.exitCode, 1);
            QVERIFY2(result.err.contains("quotix status: could not write the output: No space left on device\n"),
                     result.err.constData());
        }
    }

    // Something other than a file where the settings belong: said, and the defaults apply.
    void aSettingsFileThatIsNoFileIsRefused()
    {
        writeSettings("menuBarDisplayMode=session\n");
        const QString path = m_home->filePath(u"config/Quotix/Quotix.conf"_s);
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); // no writer: a read would wait forever
        const ChildRun result = run({u"status"_s, u"--format=waybar"_s});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.json[u"text"_s].toString(), u"Claude 71% \u00B7 Codex 93%"_s); // weekly, the default
        QVERIFY2(result.err.contains("quotix: the settings file \"" + path.toUtf8()
                                     + "\" is not a regular file; using the defaults.\n"),
                 result.err.constData());
    }

    // The drawn tray title leaves out what the settings leave out of the tray's.
    void theScreenshotsTrayTitleFollowsTheSettings()
    {
        const auto trayWidth = [this](const QString &folder) {
            QFile picture(m_home->filePath(folder + u"/tray.png"_s));
            const bool drawn = run({u"screenshot"_s, u"--demo"_s, m_home->filePath(folder)}).exitCode == 0
                && picture.open(QIODevice::ReadOnly);
            return drawn ? qFromBigEndian<quint32>(picture.read(20).constData() + 16) : 0u; // the PNG header's width
        };
        const quint32 allFour = trayWidth(u"four"_s);
        writeSettings("titleLeftOut=codex, copilot, gemini\n");
        const quint32 claudeAlone = trayWidth(u"one"_s);
        QVERIFY2(claudeAlone > 0 && claudeAlone < allFour, qPrintable(u"%1 %2"_s.arg(claudeAlone).arg(allFour)));
    }

    void anEmptyHomeShowsTheEmptyStateOrTheDemo()
    {
        m_environment.remove(u"CLAUDE_CONFIG_DIR"_s);
        m_environment.remove(u"CODEX_HOME"_s);
        const ChildRun nobody = run({u"status"_s});
        QCOMPARE(nobody.exitCode, 1);
        QVERIFY2(nobody.out.startsWith("No providers configured.\nRun 'claude' or 'codex' in Terminal to log in.\n"_ba),
                 nobody.out.constData());

        const ChildRun demo = run({u"status"_s, u"--demo"_s, u"--remaining"_s});
        QCOMPARE(demo.exitCode, 0);
        QVERIFY2(demo.out.contains(" 24% left  "_ba) && demo.out.contains("Resets in "_ba), demo.out.constData());
        QVERIFY(!demo.out.contains('\x1b'));      // not a terminal
        QVERIFY(m_service->requests().isEmpty()); // the overrides are for real providers only
    }

    void aBadOverrideStopsBeforeAnyRequest()
    {
        m_environment.insert(u"QUOTIX_CODEX_USAGE_URL"_s, u"http://example.com/backend-api/wham/usage"_s);
        const ChildRun result = run({u"status"_s, u"--json"_s});
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(result.err,
                 "quotix: QUOTIX_CODEX_USAGE_URL must be an https URL, or http to a loopback address "
                 "(got \"http://example.com/backend-api/wham/usage\")\n"_ba);
        QVERIFY(m_service->requests().isEmpty());
    }

    // The tray's settings choose the window and what is shown of it. (The
    // default window's line: aSettingsFileThatIsNoFileIsRefused; one line per
    // refresh: followPrintsAfterEveryRefreshUntilTold.)
    void statusBarFormatsShowTheTraysWindow()
    {
        writeSettings("menuBarDisplayMode=session\ndisplayAs=remaining\n");
        const ChildRun session = run({u"status"_s, u"--format=waybar"_s});
        QCOMPARE(session.json[u"text"_s].toString(), u"Claude 54% left \u00B7 Codex 87% left"_s);
        QCOMPARE(session.json[u"class"_s].toString(), u"green"_s);
        QCOMPARE(session.json[u"percentage"_s].toInt(), 45);
    }

    void followPrintsAfterEveryRefreshUntilTold()
    {
        // However short the setting, the timer keeps a minute between runs.
        writeSettings("refreshInterval=0.2\n");

        // Ended by SIGTERM: a clean exit after one whole line per refresh.
        QProcess follow;
        follow.setProcessEnvironment(m_environment);
        follow.start(QStringLiteral(QUOTIX_EXECUTABLE), {u"status"_s, u"--follow"_s, u"--format"_s, u"{max}"_s});
        QTRY_VERIFY_WITH_TIMEOUT(follow.bytesAvailable() >= 4, 20000);
        QTest::qWait(1500);
        follow.terminate();
        QVERIFY(follow.waitForFinished(10000));
        QCOMPARE(follow.exitStatus(), QProcess::NormalExit);
        QCOMPARE(follow.exitCode(), 0);
        QCOMPARE(follow.readAllStandardOutput(), "93%\n"_ba);
        QCOMPARE(m_service->requests().size(), 2);

        // Its reader gone, it ends by itself, quietly and long before its next
        // refresh, not by SIGPIPE (which pipefail would report).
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

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
