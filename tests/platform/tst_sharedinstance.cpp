// The application's one instance of a shared type: an owner installs it, a later owner (a test's
// fake) stands in front of it for as long as it lives, and each hands back what was there before.

#include "platform/sharedinstance.h"
#include "support/testmain.h"

#include <QTest>

#include <memory>

namespace tst_sharedinstance {

// A shared interface with two implementations, as the clipboard and the opener are.
class Speaker
{
public:
    virtual ~Speaker() = default;
    virtual QString name() const = 0;
};

class SystemSpeaker : public Speaker
{
public:
    QString name() const override { return QStringLiteral("system"); }
};

class FakeSpeaker : public Speaker
{
public:
    explicit FakeSpeaker(QString name)
        : m_name(std::move(name))
    { }
    QString name() const override { return m_name; }

private:
    QString m_name;
};

// A shared type that its owner makes from arguments.
struct Counter
{
    explicit Counter(int start)
        : value(start)
    { }
    int value;
};

class TestSharedInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownersStackAndHandBack();
    void anOwnerMakesItsInstanceFromArguments();
    void installHandsBackThePreviousInstance();
};

void TestSharedInstance::ownersStackAndHandBack()
{
    QCOMPARE(SharedInstance<Speaker>::installed(), nullptr);
    {
        SharedInstance<Speaker>::Owner app { std::make_shared<SystemSpeaker>() };
        QCOMPARE(SharedInstance<Speaker>::installed()->name(), QStringLiteral("system"));
        std::weak_ptr<Speaker> fakeAlive;
        {
            auto fake = std::make_shared<FakeSpeaker>(QStringLiteral("fake"));
            fakeAlive = fake;
            SharedInstance<Speaker>::Owner test { fake };
            QCOMPARE(SharedInstance<Speaker>::installed(), fake.get());
            QCOMPARE(SharedInstance<Speaker>::installedShared(), std::shared_ptr<Speaker>(fake));
        }
        // The fake's owner handed the application's instance back and let the fake go.
        QVERIFY(fakeAlive.expired());
        QCOMPARE(SharedInstance<Speaker>::installed(), app.get());
    }
    QCOMPARE(SharedInstance<Speaker>::installed(), nullptr);
}

void TestSharedInstance::anOwnerMakesItsInstanceFromArguments()
{
    SharedInstance<Counter>::Owner owner { 7 };
    QCOMPARE(SharedInstance<Counter>::installed()->value, 7);
    owner->value = 8;
    QCOMPARE((*owner).value, 8);
}

void TestSharedInstance::installHandsBackThePreviousInstance()
{
    auto first = std::make_shared<FakeSpeaker>(QStringLiteral("first"));
    QCOMPARE(SharedInstance<Speaker>::install(first), nullptr);
    const std::shared_ptr<Speaker> before = SharedInstance<Speaker>::install(nullptr);
    QCOMPARE(before, std::shared_ptr<Speaker>(first));
    QCOMPARE(SharedInstance<Speaker>::installed(), nullptr);
}

VELKA_TEST_GUILESS_MAIN(TestSharedInstance)
} // namespace tst_sharedinstance
#include "tst_sharedinstance.moc"
