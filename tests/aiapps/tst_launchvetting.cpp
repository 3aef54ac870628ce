/*
 * Checks how a process is traced back to the app behind it: which programs count as shells or
 * interpreters, which command lines run nothing but the helper, which environment entries leave a
 * script unknown, and which key, name and path the resulting Client gets. The table-driven tests
 * feed strings to these decisions one at a time. The others work on real files, child processes
 * and the kernel's process records, up to identify(), which gives either a Client or a Refusal.
 * The class keeps no state, so its tests don't depend on each other's order.
 */
#include "aiapps/launchvetting.h"
#include "aiapps/peerprocess.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace tst_launchvetting {

using namespace CodeIdentity;

class TestLaunchVetting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The whole path decides, not the file name: /usr/bin/bash counts and /tmp/bin/bash doesn't.
    // env belongs here too, because like a shell it goes on to run the program named in its
    // arguments.
    void shellsIncludeBothFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shell");
        QTest::newRow("/bin/sh") << "/bin/sh" << true;
        QTest::newRow("/usr/bin/bash") << "/usr/bin/bash" << true;
        QTest::newRow("/usr/bin/zsh") << "/usr/bin/zsh" << true;
        QTest::newRow("/usr/bin/env") << "/usr/bin/env" << true;
        // Being a real shell in a system folder isn't enough to count.
        QTest::newRow("fish is not passed through") << "/usr/bin/fish" << false;
        QTest::newRow("a shell elsewhere") << "/tmp/bin/bash" << false;
    }
    void shellsIncludeBothFolders()
    {
        QFETCH(QString, path);
        QFETCH(bool, shell);
        QCOMPARE(isShell(path), shell);
    }

    void whatIsSh()
    {
        // The kernel shows /bin/sh by its resolved path (dash or bash).
        const QString resolved = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
        // canonicalFilePath() is empty when the file doesn't exist.
        if (resolved.isEmpty())
            QSKIP("no /bin/sh");
        // If the resolved path didn't count, a helper launched through sh would seem to come from
        // dash or bash as if that were the app.
        QVERIFY(isShell(resolved));
    }

    // A command passes only as the absolute path of a program named velka-mcp, with an optional
    // exec before it, optional quotes around it and blanks at the ends. Whatever would make the
    // shell do more than that must give false.
    void helperCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("helper");
        QTest::newRow("plain") << "/usr/bin/velka-mcp" << true;
        QTest::newRow("exec, single quotes") << "exec '/usr/bin/velka-mcp'" << true;
        // Within quotes the space belongs to the path, so this is still one program without
        // arguments.
        QTest::newRow("exec, double quotes") << "exec \"/opt/My Apps/velka-mcp\"" << true;
        QTest::newRow("spaces around") << " \t/usr/bin/velka-mcp  " << true;
        QTest::newRow("a second command") << "/usr/bin/velka-mcp; curl x" << false;
        QTest::newRow("a pipe") << "/usr/bin/velka-mcp | tee log" << false;
        // The substitution follows the name without a blank, so splitting the command at blanks
        // would not reveal it as a separate part.
        QTest::newRow("a substitution") << "/usr/bin/velka-mcp$(id)" << false;
        // A line break ends a command just as a semicolon does, so it can't pass as blank space
        // the way the tab and spaces above do.
        QTest::newRow("a second line") << "/usr/bin/velka-mcp\nid" << false;
        QTest::newRow("a redirection") << "/usr/bin/velka-mcp > /tmp/x" << false;
        // Which program a relative path runs depends on the working folder, and the command alone
        // doesn't tell that.
        QTest::newRow("relative") << "bin/velka-mcp" << false;
        QTest::newRow("another program") << "/usr/bin/velka" << false;
        // The file name has to match as a whole; comparing only the end of the path would let this
        // one through.
        QTest::newRow("a name that only ends alike") << "/usr/bin/notvelka-mcp" << false;
        QTest::newRow("unbalanced quote") << "'/usr/bin/velka-mcp" << false;
    }
    void helperCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, helper);
        QCOMPARE(isHelperCommand(command), helper);
    }

    // The list is a full argument vector with the program's own name first. For a shell, -c must
    // be followed by a command that runs the helper alone, with -l allowed before it or joined to
    // it. For env, the helper must be the one and only argument.
    void shellArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("onlyHelper");
        const QString helper = QStringLiteral("/usr/bin/velka-mcp");
        QTest::newRow("sh -c helper") << QStringList { "/bin/sh", "-c", helper } << true;
        // A login shell gets a dash before its name, so the first entry isn't a path here. The
        // word after the command only becomes its $0 and runs nothing.
        QTest::newRow("login shell, -l -c, one more")
            << QStringList { "-zsh", "-l", "-c", helper, "name" } << true;
        QTest::newRow("-lc") << QStringList { "bash", "-lc", "exec '" + helper + "'" } << true;
        QTest::newRow("env helper") << QStringList { "/usr/bin/env", helper } << true;
        QTest::newRow("interactive") << QStringList { "/bin/bash" } << false;
        // Nothing follows -c, so there is no command to judge and the answer is false.
        QTest::newRow("-c last") << QStringList { "/bin/sh", "-c" } << false;
        // -x only makes the shell print what it runs, yet the answer is still false: of the
        // options tried ahead of -c, just -l passes.
        QTest::newRow("another option first") << QStringList { "/bin/sh", "-x", "-c", helper } << false;
        // One word after the command is the limit: here a would become $0 and b would become $1.
        QTest::newRow("two more after the command")
            << QStringList { "/bin/sh", "-c", helper, "a", "b" } << false;
        // -i and A=1 both change the environment that the helper gets, so env passes only with the
        // helper directly after it.
        QTest::newRow("env with an option") << QStringList { "env", "-i", helper } << false;
        QTest::newRow("env with a variable") << QStringList { "env", "A=1", helper } << false;
        // The arguments don't show what a script file does, so this is false whatever the script
        // contains.
        QTest::newRow("a script") << QStringList { "/bin/sh", "/tmp/run.sh" } << false;
    }
    void shellArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, onlyHelper);
        QCOMPARE(shellRunsOnlyHelper(arguments), onlyHelper);
    }

    // Entries have the NAME=value form of a process environment. The name must match in full and
    // in the same case, and a listed name counts even with an empty value.
    void injectedEnvironments_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("injected");
        // These names count without an interpreter family being given; interpreterVariables()
        // below covers those that depend on one.
        for (const char *name :
            { "LD_PRELOAD", "LD_AUDIT", "LD_LIBRARY_PATH", "BASH_ENV", "ENV", "PYTHONHOME", "PYTHONPATH",
                "RUBYLIB", "PERL5LIB", "NODE_OPTIONS", "NODE_PATH", "JAVA_TOOL_OPTIONS",
                "ELECTRON_RUN_AS_NODE", "PYTHONSTARTUP", "RUBYOPT", "PERL5OPT", "BUN_OPTIONS" })
            QTest::newRow(name) << QString::fromLatin1(name) + QStringLiteral("=/tmp/x") << true;
        QTest::newRow("empty value counts") << "LD_PRELOAD=" << true;
        // The name ends at the first equals sign, so this entry is called NOTE and the rest is
        // only its value.
        QTest::newRow("merely contains it") << "NOTE=LD_PRELOAD=/tmp/x" << false;
        QTest::newRow("lower case") << "ld_preload=/tmp/x" << false;
        // ENV is one of the names above, so comparing only the beginning of the name would wrongly
        // report this entry.
        QTest::newRow("a longer name") << "ENVIRONMENT=prod" << false;
        QTest::newRow("ordinary") << "HOME=/home/me" << false;
    }
    void injectedEnvironments()
    {
        QFETCH(QString, entry);
        QFETCH(bool, injected);
        // The ordinary PATH entry stands first, so the check has to look beyond the start of the
        // list.
        QCOMPARE(isInjected({ QStringLiteral("PATH=/usr/bin"), entry }), injected);
        // The same entry must also decide whether a script is named. With LD_PRELOAD=/tmp/x there
        // is none, as cli.js may not be the only code that runs; with HOME=/home/me there is one.
        const auto script = scriptPath(QStringLiteral("node"), { "node", "/opt/app/cli.js" }, { entry });
        QCOMPARE(script.has_value(), !injected);
    }

    // Each interpreter's own variables that hand it code leave its script unknown; the same variable
    // means nothing to another interpreter, which still runs its script.
    void interpreterVariables_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("injected");
        // One fixed command line for each family, so the environment entry is the only thing that
        // changes between the rows of a family.
        const QStringList java { "java", "-jar", "/opt/app/app.jar" };
        const QStringList php { "php", "/opt/app/server.php" };
        const QStringList python { "python3", "/opt/app/run.py" };
        const QStringList node { "node", "/opt/app/cli.js" };
        const QStringList ruby { "ruby", "/opt/app/app.rb" };
        const QStringList perl { "perl", "/opt/app/app.pl" };
        const QStringList deno { "deno", "run", "/opt/app/main.ts" };
        const QStringList lua { "lua5.4", "/opt/app/app.lua" };
        const QStringList tcl { "tclsh8.6", "/opt/app/app.tcl" };
        // Passes the values on in the order of the columns above, which QTest needs because it
        // checks each value's type against its column.
        const auto row
            = [](const char *name, const QString &family, const QStringList &arguments, const QString &entry,
                  bool injected) { QTest::newRow(name) << family << arguments << entry << injected; };
        row("JDK_JAVA_OPTIONS", "java", java, "JDK_JAVA_OPTIONS=-javaagent:/tmp/a.jar", true);
        row("_JAVA_OPTIONS", "java", java, "_JAVA_OPTIONS=-javaagent:/tmp/a.jar", true);
        row("JAVA_TOOL_OPTIONS", "java", java, "JAVA_TOOL_OPTIONS=-javaagent:/tmp/a.jar", true);
        // Java ignores CLASSPATH when it is started with -jar, yet the entry counts: its name
        // decides, not whether this command line would make use of it.
        row("CLASSPATH", "java", java, "CLASSPATH=/tmp/classes", true);
        row("PHPRC", "php", php, "PHPRC=/tmp/php.ini", true);
        row("PHP_INI_SCAN_DIR", "php", php, "PHP_INI_SCAN_DIR=/tmp/ini.d", true);
        row("PYTHONPATH", "python", python, "PYTHONPATH=/tmp/lib", true);
        row("PYTHONHOME", "python", python, "PYTHONHOME=/tmp/python", true);
        row("PYTHONSTARTUP", "python", python, "PYTHONSTARTUP=/tmp/start.py", true);
        // This names no file, but it makes Python turn interactive after the script, so more code
        // can come from its input.
        row("PYTHONINSPECT", "python", python, "PYTHONINSPECT=1", true);
        row("PYTHONUSERBASE", "python", python, "PYTHONUSERBASE=/tmp/user", true);
        row("PYTHONBREAKPOINT", "python", python, "PYTHONBREAKPOINT=evil.hook", true);
        row("PYTHONWARNINGS", "python", python, "PYTHONWARNINGS=error::evil.Category", true);
        row("PYTHONPYCACHEPREFIX", "python", python, "PYTHONPYCACHEPREFIX=/tmp/pyc", true);
        row("PYTHONPLATLIBDIR", "python", python, "PYTHONPLATLIBDIR=/tmp/lib", true);
        row("NODE_OPTIONS", "node", node, "NODE_OPTIONS=--require=/tmp/a.js", true);
        row("NODE_PATH", "node", node, "NODE_PATH=/tmp/modules", true);
        row("NODE_REPL_EXTERNAL_MODULE", "node", node, "NODE_REPL_EXTERNAL_MODULE=/tmp/a.js", true);
        row("NODE_COMPILE_CACHE", "node", node, "NODE_COMPILE_CACHE=/tmp/cache", true);
        row("ELECTRON_RUN_AS_NODE", "node", node, "ELECTRON_RUN_AS_NODE=1", true);
        row("RUBYOPT", "ruby", ruby, "RUBYOPT=-r/tmp/a.rb", true);
        row("RUBYLIB", "ruby", ruby, "RUBYLIB=/tmp/lib", true);
        row("RUBYGEMS_GEMDEPS", "ruby", ruby, "RUBYGEMS_GEMDEPS=/tmp/Gemfile", true);
        row("PERL5OPT", "perl", perl, "PERL5OPT=-M/tmp/Evil", true);
        row("PERL5LIB", "perl", perl, "PERL5LIB=/tmp/lib", true);
        row("PERLLIB", "perl", perl, "PERLLIB=/tmp/lib", true);
        row("PERL5DB", "perl", perl, "PERL5DB=BEGIN { system 1 }", true);
        row("DENO_DIR", "deno", deno, "DENO_DIR=/tmp/deno", true);
        row("LUA_INIT", "lua", lua, "LUA_INIT=@/tmp/a.lua", true);
        // Lua also reads variables with its version added to the name, so both spellings have to
        // count.
        row("LUA_INIT_5_4", "lua", lua, "LUA_INIT_5_4=os.execute()", true);
        row("LUA_PATH", "lua", lua, "LUA_PATH=/tmp/?.lua", true);
        row("LUA_CPATH_5_4", "lua", lua, "LUA_CPATH_5_4=/tmp/?.so", true);
        row("TCLLIBPATH", "tclsh", tcl, "TCLLIBPATH=/tmp/tcl", true);
        row("TCL_LIBRARY", "tclsh", tcl, "TCL_LIBRARY=/tmp/tcl", true);
        // OPENSSL_CONF and GCONV_PATH are read by libraries and not by the interpreter itself.
        // Both can lead to modules being loaded, so they count here for interpreters of different
        // families.
        row("OPENSSL_CONF for python", "python", python, "OPENSSL_CONF=/tmp/engine.cnf", true);
        row("OPENSSL_CONF for node", "node", node, "OPENSSL_CONF=/tmp/engine.cnf", true);
        row("GCONV_PATH", "perl", perl, "GCONV_PATH=/tmp/gconv", true);
        row("LD_PRELOAD", "java", java, "LD_PRELOAD=/tmp/a.so", true);
        // These rows guard the other side: if any known variable counted for every family, one
        // meant for another program would hide a script that it doesn't affect.
        row("PHPRC means nothing to python", "python", python, "PHPRC=/tmp/php.ini", false);
        row("JDK_JAVA_OPTIONS means nothing to node", "node", node, "JDK_JAVA_OPTIONS=-Dx=1", false);
        row("a Java app with an ordinary variable", "java", java, "LANG=C.UTF-8", false);
        row("merely contains it", "php", php, "NOTE=PHPRC=/tmp/php.ini", false);
    }
    void interpreterVariables()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, arguments);
        QFETCH(QString, entry);
        QFETCH(bool, injected);
        const auto script = scriptPath(family, arguments, { QStringLiteral("PATH=/usr/bin"), entry });
        QCOMPARE(script.has_value(), !injected);
        // Both functions have to agree about the same entry and family; otherwise a script could
        // be named for a process whose environment is reported as injected.
        QCOMPARE(isInjected({ entry }, family), injected);
    }

    // A version after the name doesn't change the family: python3.12 gives python and tclsh8.6
    // gives tclsh. The variants nodejs and luajit belong to node and lua, but other letters after
    // a known name, as in rubyx, mean no family at all.
    void interpreterNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::newRow("node") << "node"
                              << "node";
        QTest::newRow("node22") << "node22"
                                << "node";
        QTest::newRow("nodejs") << "nodejs"
                                << "node";
        QTest::newRow("python3.12") << "python3.12"
                                    << "python";
        QTest::newRow("python3") << "python3"
                                 << "python";
        QTest::newRow("perl") << "perl"
                              << "perl";
        QTest::newRow("lua5.4") << "lua5.4"
                                << "lua";
        QTest::newRow("luajit") << "luajit"
                                << "lua";
        QTest::newRow("tclsh8.6") << "tclsh8.6"
                                  << "tclsh";
        QTest::newRow("rubyx") << "rubyx" << QString();
        QTest::newRow("cursor") << "cursor" << QString();
    }
    void interpreterNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        // No family comes back as an empty optional, which the table writes as an empty string.
        QCOMPARE(interpreterFamily(name).value_or(QString()), family);
    }

    // An interpreter is known by its real binary, not by its name.
    void interpretersAreTheSystemsOwn()
    {
        // Resolved first, because /usr/bin/perl may be a link and the check expects the path of
        // the real binary.
        const QString perl = QFileInfo(QStringLiteral("/usr/bin/perl")).canonicalFilePath();
        if (perl.isEmpty())
            QSKIP("no perl on this system");
        QVERIFY(isInterpreter(perl));
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("node"));
        // The copy has the name of one interpreter and the bytes of another, but lies in a
        // temporary folder, so neither name nor content can make it count.
        QVERIFY(QFile::copy(perl, copy));
        QVERIFY(!isInterpreter(copy));
        // A link in the user's folder leads to the real binary, but the
        // process's executable is always the real path.
        QVERIFY(QFile::link(perl, dir.filePath(QStringLiteral("python3"))));
        // The link must not count although its target does: the path is judged as given and isn't
        // followed first.
        QVERIFY(!isSystemProgram(dir.filePath(QStringLiteral("python3"))));
        // Lying in a system folder isn't enough either; the program has to exist.
        QVERIFY(!isSystemProgram(QStringLiteral("/usr/bin/no-such-program")));
    }

    // An empty script column means that scriptPath() must return nothing. A script is named only
    // if every option before it is known not to bring in other code, so an unknown option has to
    // end the search instead of being skipped.
    void scripts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("script");
        QTest::newRow("node script") << "node" << QStringList { "node", "/opt/app/cli.js", "--flag" }
                                     << "/opt/app/cli.js";
        QTest::newRow("a harmless option first")
            << "node" << QStringList { "node", "--no-warnings", "app.js" } << "app.js";
        // The value is part of the same word, so app.js is still the first word that isn't an
        // option.
        QTest::newRow("a harmless option with its value")
            << "node" << QStringList { "node", "--max-old-space-size=4096", "app.js" } << "app.js";
        // This opens a debugger port through which further code can be run in the process, so
        // app.js might not be all that runs.
        QTest::newRow("--inspect") << "node" << QStringList { "node", "--inspect", "app.js" } << QString();
        // The 1 is the program here and app.js is merely an argument to it, so naming app.js would
        // credit a file that never runs.
        QTest::newRow("node -e") << "node" << QStringList { "node", "-e", "1", "app.js" } << QString();
        QTest::newRow("node --eval=") << "node" << QStringList { "node", "--eval=1", "app.js" } << QString();
        QTest::newRow("node -p") << "node" << QStringList { "node", "-p", "1", "app.js" } << QString();
        QTest::newRow("node -r") << "node" << QStringList { "node", "-r", "./evil", "app.js" } << QString();
        QTest::newRow("--require=") << "node" << QStringList { "node", "--require=evil", "app.js" }
                                    << QString();
        QTest::newRow("--import") << "node" << QStringList { "node", "--import", "evil", "app.js" }
                                  << QString();
        QTest::newRow("--loader") << "node" << QStringList { "node", "--loader=evil", "app.js" } << QString();
        QTest::newRow("an option nobody vouches for")
            << "node" << QStringList { "node", "--some-new-option", "app.js" } << QString();
        QTest::newRow("python -c") << "python" << QStringList { "python3", "-c", "print(1)" } << QString();
        // Python accepts the code joined to -c, so this word is an option with its value, and
        // allowed.mjs is only an argument.
        QTest::newRow("python -c with the code attached")
            << "python" << QStringList { "python3", "-cimport os", "allowed.mjs" } << QString();
        // -Bc stands for -B and -c, so each letter of such a cluster has to be looked at, not just
        // the first.
        QTest::newRow("python -c in a cluster")
            << "python" << QStringList { "python3", "-Bc", "print(1)", "allowed.py" } << QString();
        QTest::newRow("python -m") << "python" << QStringList { "python3", "-m", "server" } << QString();
        QTest::newRow("python -m attached") << "python" << QStringList { "python3", "-mserver" } << QString();
        // -B and -u take no value, but -W takes the next word. If ignore weren't skipped as that
        // value, it would be taken for the script in place of run.py.
        QTest::newRow("python harmless cluster")
            << "python" << QStringList { "python3", "-Bu", "-W", "ignore", "run.py" } << "run.py";
        QTest::newRow("python -I") << "python" << QStringList { "python3", "-I", "run.py" } << "run.py";
        // A lone dash makes Python read its program from standard input, which leaves run.py as an
        // argument.
        QTest::newRow("python from standard input")
            << "python" << QStringList { "python3", "-", "run.py" } << QString();
        // With -i Python goes on reading commands after run.py has ended, so the file doesn't
        // account for all the code.
        QTest::newRow("python -i") << "python" << QStringList { "python3", "-i", "run.py" } << QString();
        // The two dashes end the options, so the next word is the script whatever it looks like.
        QTest::newRow("after --") << "python" << QStringList { "python3", "--", "run.py" } << "run.py";
        QTest::newRow("ruby -e") << "ruby" << QStringList { "ruby", "-e", "puts 1" } << QString();
        QTest::newRow("ruby -r") << "ruby" << QStringList { "ruby", "-revil", "app.rb" } << QString();
        QTest::newRow("perl -e") << "perl" << QStringList { "perl", "-e", "1", "app.pl" } << QString();
        QTest::newRow("perl -M") << "perl" << QStringList { "perl", "-MEvil", "app.pl" } << QString();
        QTest::newRow("perl -w") << "perl" << QStringList { "perl", "-w", "app.pl" } << "app.pl";
        // For deno the script comes after the word run, so the first plain word is a subcommand
        // and not a file. After eval comes code, which has no file to name.
        QTest::newRow("deno run") << "deno" << QStringList { "deno", "run", "--allow-read", "main.ts" }
                                  << "main.ts";
        QTest::newRow("deno eval") << "deno" << QStringList { "deno", "eval", "1" } << QString();
        // For java the script is the value of -jar, although an option with a value would normally
        // be stepped over.
        QTest::newRow("java -jar") << "java" << QStringList { "java", "-jar", "app.jar" } << "app.jar";
        QTest::newRow("java -javaagent")
            << "java" << QStringList { "java", "-javaagent:evil.jar", "-jar", "app.jar" } << QString();
        QTest::newRow("no script") << "node" << QStringList { "node" } << QString();
        QTest::newRow("only options") << "node" << QStringList { "node", "--version" } << QString();
    }
    void scripts()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, arguments);
        QFETCH(QString, script);
        // The environment is empty, so the arguments alone decide in this table.
        QCOMPARE(scriptPath(family, arguments, {}).value_or(QString()), script);
    }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("script");
        QTest::newRow("plain") << "/usr/bin/cursor"
                               << "cursor"
                               << "cursor";
        // toolName() goes up past the version number and the versions folder to claude.
        // scriptName() only drops what follows the last dot, which turns 2.0.14 into 2.0.
        QTest::newRow("a version file") << "/home/me/.local/share/claude/versions/2.0.14"
                                        << "claude"
                                        << "2.0";
        // A file name such as index.js says nothing about the app, so scriptName() takes the name
        // of the folder, while toolName() keeps the file name.
        QTest::newRow("index.js") << "/opt/tool/index.js"
                                  << "index.js"
                                  << "tool";
        // server is as general a name as index, so the folder is used again, and its own dot
        // stays: mcp.d isn't shortened to mcp.
        QTest::newRow("server.py") << "/opt/mcp.d/server.py"
                                   << "server.py"
                                   << "mcp.d";
        // run doesn't lead to the folder's name; it only loses its suffix.
        QTest::newRow("run.py") << "/opt/tool/run.py"
                                << "run.py"
                                << "run";
    }
    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, tool);
        QFETCH(QString, script);
        QCOMPARE(toolName(path), tool);
        QCOMPARE(scriptName(path), script);
    }

    void scriptIdentities()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("index.js"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("console.log(1)\n");
        // Closing writes out what is still buffered, so scriptClient() finds the whole content
        // when it opens the path itself.
        file.close();
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash("console.log(1)\n", QCryptographicHash::Sha256).toHex());
        const Client client = scriptClient(path);
        // The key joins the path and the SHA-256 of the content, so a script that is edited or
        // moved gets a different key.
        QCOMPARE(client.key, QStringLiteral("script:") + path + QLatin1Char('#') + hash);
        QCOMPARE(client.name, QFileInfo(dir.path()).fileName());
        QCOMPARE(client.path, path);
        QVERIFY(!client.signer);

        // A missing script still gets a key. The word in place of the hash can't equal a hash in
        // hex, so this key never matches that of a readable file.
        QCOMPARE(scriptClient(dir.filePath(QStringLiteral("gone.js"))).key,
            QStringLiteral("script:") + dir.filePath(QStringLiteral("gone.js"))
                + QStringLiteral("#unreadable"));

        // Exactly 32 MiB is read; one byte more is not.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // ReadWrite doesn't empty the file, and resize() extends it to 33554432 bytes, the largest
        // size that still gets a hash.
        QVERIFY(file.resize(32 * 1024 * 1024));
        file.close();
        QVERIFY(!scriptClient(path).key.endsWith(QLatin1String("#unreadable")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(32 * 1024 * 1024 + 1));
        file.close();
        QVERIFY(scriptClient(path).key.endsWith(QLatin1String("#unreadable")));
    }

    void executableIdentitiesFollowTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tool"));
        // A QVERIFY() that fails in here leaves only the lambda, but the test still counts as
        // failed. The file is closed at the end of the lambda, so client() sees the complete
        // content.
        const auto write = [&](const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        };
        write("first");
        const Client first = client(path, QStringLiteral("tool"));
        QCOMPARE(first.key,
            QStringLiteral("path:") + path + QLatin1Char('#')
                + QString::fromLatin1(QCryptographicHash::hash("first", QCryptographicHash::Sha256).toHex()));
        // Replaced by another file of the same size and modification time: a
        // new inode and change time, so the cache reads it again.
        const QDateTime modified = QFileInfo(path).lastModified();
        const QString other = dir.filePath(QStringLiteral("other"));
        {
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Five bytes, just like "first", so the size gives no hint of the change.
            file.write("other");
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        // rename() puts the new file in place of the old one in a single step; QFile::rename()
        // would refuse because the target exists.
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        const Client second = client(path, QStringLiteral("tool"));
        QVERIFY(second.key != first.key);
        // For a missing executable the key is the bare path with no hash part, unlike a missing
        // script, whose key ends in #unreadable.
        QCOMPARE(client(dir.filePath(QStringLiteral("missing")), QStringLiteral("m")).key,
            QStringLiteral("path:") + dir.filePath(QStringLiteral("missing")));
    }

    void processRecords()
    {
        const auto own = PeerProcess::record(::getpid());
        QVERIFY(own);
        // The cast is there because QCOMPARE() wants the same type on both sides.
        QCOMPARE(own->parent, qint64(::getppid()));
        QVERIFY(PeerProcess::isSound(::getpid()));
        // On Linux /proc has no entry for process 0, so there is no record to return.
        QVERIFY(!PeerProcess::record(0));

        QProcess sleeper;
        // Thirty seconds are meant to outlast the checks; kill() ends the process early once they
        // are done.
        sleeper.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
        QVERIFY(sleeper.waitForStarted());
        const qint64 pid = sleeper.processId();
        QVERIFY(PeerProcess::isSound(pid));
        // The new program's arguments show once the kernel has finished loading it.
        QTRY_VERIFY(PeerProcess::arguments(pid));
        const auto arguments = PeerProcess::arguments(pid);
        QCOMPARE(arguments->arguments, (QStringList { "/bin/sleep", "30" }));
        // A stopped process is not sound.
        ::kill(pid_t(pid), SIGSTOP);
        // The signal takes effect a moment after kill() returns, so the state is polled instead of
        // being read once.
        QTRY_VERIFY(!PeerProcess::isSound(pid));
        ::kill(pid_t(pid), SIGCONT);
        // Being sound isn't settled for good: the same process has to count again as soon as it
        // continues, so an earlier answer must not be kept.
        QTRY_VERIFY(PeerProcess::isSound(pid));
        sleeper.kill();
        sleeper.waitForFinished();
    }

    // The app is the one that launched the process, so identify() is given the child and must come
    // back with this test program, not with /bin/sleep.
    void aChildOfThisProgramIsIdentifiedAsIt()
    {
        QProcess child;
        child.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
        QVERIFY(child.waitForStarted());
        // Looked up while the child still runs, because its process record is gone once it has
        // ended and been waited for.
        const Identity identity = identify(child.processId());
        child.kill();
        child.waitForFinished();
        // get_if() gives null if a Refusal came back, which the next check reports as a plain
        // failure.
        const auto *found = std::get_if<Client>(&identity);
        QVERIFY(found);
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        QCOMPARE(found->path, self);
        // Only the start of the key is compared, since the rest is a hash that changes with each
        // build of this program.
        QVERIFY(found->key.startsWith(QStringLiteral("path:") + self + QLatin1Char('#')));
        QCOMPARE(found->name, QFileInfo(self).fileName());
    }

    // Process 1 has 0 as its parent, and 0 is no process that could be looked up. In both cases
    // there is no launcher to name, so the answer must be a refusal and not a Client.
    void aProcessWithoutAParentIsUnknown()
    {
        QVERIFY(std::get<Refusal>(identify(1)) == Refusal::unknown());
        QVERIFY(std::get<Refusal>(identify(0)) == Refusal::unknown());
    }
};

VELKA_TEST_GUILESS_MAIN(TestLaunchVetting)
} // namespace tst_launchvetting
#include "tst_launchvetting.moc"
