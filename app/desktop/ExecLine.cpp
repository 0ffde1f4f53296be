/*
 * Splits an Exec value into arguments in one pass, and quotes single arguments for the way back.
 * run gives each position to step, which hands field codes to fieldCode and quoted text to
 * quotedCharacter; these may move pos_ over a second character. current_ collects the open
 * argument until endArgument stores it. A false from any of them abandons the whole line.
 */
#include "app/desktop/ExecLine.h"

namespace orvane {

namespace {

// Outside quotes only the space and the double quote are let through, as step handles them before
// looking here; a tab or newline is refused, not taken as a separator.
constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view escapableInQuotes = "\"`$\\";
constexpr std::string_view droppedCodes = "fFuUdDnNvm";

class ExecParser {
public:
    ExecParser(std::string_view exec, const ExecContext& context)
        : exec_(exec)
        , context_(context)
    {
    }

    std::optional<std::vector<std::string>> run()
    {
        for (pos_ = 0; pos_ < exec_.size(); ++pos_)
            if (!step())
                return std::nullopt;
        if (quoted_)
            return std::nullopt;
        // No space follows the last argument, so it is stored here.
        endArgument();
        // A line such as "%u" alone leaves no program to run.
        if (arguments_.empty())
            return std::nullopt;
        return arguments_;
    }

private:
    bool step()
    {
        const char c = exec_[pos_];
        // Tested before the quoted state, so "%%" is one percent sign inside quotes too, which
        // quoteExecArgument relies on.
        if (c == '%')
            return fieldCode();
        if (quoted_)
            return quotedCharacter(c);
        if (c == ' ') {
            endArgument();
            return true;
        }
        if (c == '"') {
            quoted_ = true;
            // Makes "" an empty argument instead of nothing.
            started_ = true;
            return true;
        }
        if (reserved.find(c) != std::string_view::npos)
            return false;
        append(c);
        return true;
    }

    bool quotedCharacter(char c)
    {
        if (c == '"') {
            // The argument stays open after the quote: a"b c"d is the single argument "ab cd".
            quoted_ = false;
            return true;
        }
        if (c == '\\') {
            if (pos_ + 1 == exec_.size() || escapableInQuotes.find(exec_[pos_ + 1]) == std::string_view::npos)
                return false;
            // Steps over the escaped character, so that \" does not close the quotes.
            append(exec_[++pos_]);
            return true;
        }
        if (c == '`' || c == '$')
            return false;
        append(c);
        return true;
    }

    bool fieldCode()
    {
        if (pos_ + 1 == exec_.size())
            return false;
        const char code = exec_[++pos_];
        if (code == '%') {
            append('%');
            return true;
        }
        // started_ is left alone, so a lone %U adds no empty argument, while "--url=%u" becomes
        // "--url=".
        if (droppedCodes.find(code) != std::string_view::npos)
            return true;
        if (code == 'c') {
            // Added in one piece and not parsed again: a name with spaces stays one argument.
            current_ += context_.name;
            started_ = true;
            return true;
        }
        if (code == 'k') {
            current_ += context_.location;
            started_ = true;
            return true;
        }
        if (code == 'i')
            return iconCode();
        return false;
    }

    // %i stands for two arguments, so it must be an argument of its own.
    bool iconCode()
    {
        // Looks one character ahead, since "%ix" would join the icon to other text.
        const bool alone = !quoted_ && !started_ && (pos_ + 1 == exec_.size() || exec_[pos_ + 1] == ' ');
        if (!alone)
            return false;
        if (!context_.icon.empty()) {
            arguments_.push_back("--icon");
            arguments_.push_back(context_.icon);
        }
        return true;
    }

    void append(char c)
    {
        current_ += c;
        started_ = true;
    }

    void endArgument()
    {
        // Several spaces in a row add nothing, as no argument has started between them.
        if (started_)
            arguments_.push_back(current_);
        current_.clear();
        started_ = false;
    }

    std::string_view exec_;
    // Only a reference is held, so the context must outlive the parser.
    const ExecContext& context_;
    std::size_t pos_ = 0;
    bool quoted_ = false;
    bool started_ = false; // the current argument exists, even if it is an empty quoted one
    std::string current_;
    std::vector<std::string> arguments_;
};

} // namespace

std::optional<std::vector<std::string>> parseExec(std::string_view exec, const ExecContext& context)
{
    return ExecParser(exec, context).run();
}

std::string quoteExecArgument(std::string_view argument)
{
    // An empty argument needs quotes, or it would vanish when parsed.
    const bool plain = !argument.empty() && argument.find_first_of(reserved) == std::string_view::npos;
    std::string result = plain ? "" : "\"";
    for (const char c : argument) {
        // Doubled with or without quotes: "50% a" is written as "50%% a" in quotes, and parseExec
        // gives back the single sign.
        if (c == '%')
            result += "%%";
        else if (!plain && escapableInQuotes.find(c) != std::string_view::npos)
            result += {'\\', c};
        else
            result += c;
    }
    if (!plain)
        result += '"';
    return result;
}

} // namespace orvane
