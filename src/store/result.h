#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// Why something could not be done: a sentence meant for the person at the screen (naming
// the store file where there is one), and the engine's extended result code behind it, 0
// when the program itself refused. The code is for tests and logs; people read the message.
struct Failure {
    QString message;
    int code = 0;
};

// The one way the store, the draw, the scoring and the content code report how a call went:
// a value, or a Failure. Nothing is thrown, so an error can never unwind through Qt's event
// handlers. Tested like a bool: `if (!result) tell(result.message());`.
template <typename T = void> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Reading the value of a failure is a fault of the caller's, never a state to go on
    // from: it stops the program with the failure's message rather than read garbage.
    const T& value() const&
    {
        check();
        return *m_value;
    }
    T& value() &
    {
        check();
        return *m_value;
    }
    T&& value() &&
    {
        check();
        return std::move(*m_value);
    }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    const Failure& failure() const { return m_failure; }
    QString message() const { return m_failure.message; }
    int code() const { return m_failure.code; }

private:
    void check() const
    {
        if (!m_value)
            qFatal("A failed result's value was read: %s", qUtf8Printable(m_failure.message));
    }

    std::optional<T> m_value;
    Failure m_failure;
};

template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_ok(false), m_failure(std::move(failure)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }

    const Failure& failure() const { return m_failure; }
    QString message() const { return m_failure.message; }
    int code() const { return m_failure.code; }

private:
    bool m_ok = true;
    Failure m_failure;
};

// Hands a failed call's Failure on to the caller (a function that returns any Result), and
// goes on when it succeeded:
//     ZENQ_TRY(query.status());
// Where the value is needed too, keep the result and test it as usual.
#define ZENQ_TRY(expression)                                                                                           \
    do {                                                                                                               \
        if (auto&& zenqTried = (expression); !zenqTried)                                                               \
            return zenqTried.failure();                                                                                \
    } while (false)
