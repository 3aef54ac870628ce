#pragma once

#include "ideas/orderedmap.h"
#include "ideas/textreading.h"
#include "store/contact.h"

#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

// Why a person fits a project, kept as codes rather than texts: a run can hold a fit for most
// people of every project, and only the few rows on screen are ever read. Each code names one of
// the project's concepts the person carries (as a tag, or by their work) or one word of the
// project's text they mention; what the moment adds (overdue a touch) is kept beside them. The
// texts are written by texts(), with the same words the fit's row has always shown.
class FitReasons
{
public:
    // The words one pass's codes point into: the concepts the project's text raises (tag → the
    // term of the text that raised it) and the text's keywords. Shared by every fit of the pass,
    // and kept between runs while the text is the same.
    struct Words
    {
        OrderedMap concepts;
        QStringList keywords;

        friend bool operator==(const Words &, const Words &) = default;
    };

    // The codes of one pass's fits, one fit after another, over the pass's words.
    struct Table
    {
        std::shared_ptr<const Words> words;
        std::vector<quint32> codes;
    };

    enum class Moment : quint8 {
        none,
        neverContacted, // "never contacted since meeting"
        overdue, // "no touch in N days"
    };

    // One code: the concept at this place of the words' concepts, carried as a tag or read from
    // their work; or the keyword at this place, mentioned in their notes.
    static quint32 tagged(qsizetype place) { return quint32(place) << 2 | 0; }
    static quint32 byWork(qsizetype place) { return quint32(place) << 2 | 1; }
    static quint32 mentions(qsizetype keyword) { return quint32(keyword) << 2 | 2; }

    FitReasons() = default;
    // `count` codes of the table from `first` on.
    FitReasons(std::shared_ptr<const Table> table, quint32 first, quint32 count);
    // Reasons of their own, over words of their own (for a fit made outside a run).
    static FitReasons of(const Words &words, const std::vector<quint32> &codes);
    // The codes of a person's reading against a pass's words: one per concept they carry, then up
    // to three of the text's words they mention that no concept explains.
    static std::vector<quint32> codes(const Words &words, const TextReading::Offer &offer);
    // The reasons of that reading over the pass's words.
    static FitReasons read(const std::shared_ptr<const Words> &words, const TextReading::Offer &offer);

    const quint32 *begin() const;
    const quint32 *end() const;
    qsizetype size() const { return m_count; }

    Moment moment() const { return m_moment; }
    qint64 days() const { return m_days; }
    void setMoment(Moment moment, qint64 days = 0);

    // The reasons as the fit's row shows them: "you added them" first for a fit the user picked,
    // then one per concept ("tagged investor, for the seed"; their role, else their company:
    // "Engineer, for the engineering"), "mentions podcast, climate" for up to three words, and
    // last what the moment adds ("no touch in 40 days", "never contacted since meeting").
    QStringList texts(const Contact &contact, bool picked) const;

    friend bool operator==(const FitReasons &, const FitReasons &);

private:
    std::shared_ptr<const Table> m_table;
    quint32 m_first = 0;
    qint32 m_days = 0;
    quint16 m_count = 0;
    Moment m_moment = Moment::none;
};

size_t qHash(const FitReasons &reasons, size_t seed = 0);
