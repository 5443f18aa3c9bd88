/*
 * Holds the fixed texts of the help screens, each a literal with %n placeholders that arg fills
 * with the two mail addresses and with pages of the publisher's site built by page(). The
 * addresses come only from supportAddress and salesAddress, so a change there reaches every text
 * that names them. Each call builds its text anew and nothing is cached.
 */
#include "info/helptexts.h"

#include "shell/webhost.h"

namespace
{

// Turns a path on the site into the text of its full address so it can fill a placeholder; the
// path is decoded as Latin-1, so plain ASCII paths pass through unchanged.
QString page(const char* path)
{
    return publisherPage(QString::fromLatin1(path)).toString();
}

} // namespace

// The one support address, filled into the navigation, certification and read-me texts (twice in
// the read-me).
QString supportAddress()
{
    return QStringLiteral("support@brevantis.example");
}

// Of these texts, only readMeText uses it, for ordering by mail.
QString salesAddress()
{
    return QStringLiteral("sales@brevantis.example");
}

QString navigationHelpText()
{
    // One placeholder, %1, takes the support address. The menu and button names in this text are
    // plain words, not the captions the screens use, so a renamed button needs this text changed
    // by hand.
    return QStringLiteral(
               "How to find your way around Brevantis\n"
               "\n"
               "Reviews:\n"
               "The Review menu opens a review of an exam. A review shows every question of that exam, one at a "
               "time, with its correct answers marked and an explanation of why they are correct. Use Next Question "
               "and Previous Question to move through the questions, and End to go back to the main window.\n"
               "\n"
               "Exams:\n"
               "The simulated tests are taken through the Exam menu. The number of questions and the time allowed "
               "may differ from one certification to another. A count-down timer is shown as soon as the exam "
               "starts, so you always know how much time is left. You can end the exam at any time with the End "
               "Exam button; your answers are then scored. After the score report you can review the correct "
               "answers of the questions you answered wrongly.\n"
               "Working without a mouse: hold down Alt and press the underlined letter to select an option, and "
               "press Tab to move from one selection to the next.\n"
               "Selected questions and the score report can be printed.\n"
               "\n"
               "Feed-back:\n"
               "We welcome your feedback on the Brevantis test engine. Please write to %1.\n")
        .arg(supportAddress());
}

QString certificationHelpText()
{
    // The counts in point 1 (58 questions, three tests) are fixed words, not read from any store,
    // so they do not change when the exams do. %1 again takes the support address.
    return QStringLiteral(
               "About Certification exams:\n"
               "\n"
               "1. Number of questions:\n"
               "Each simulated test of Brevantis has at least 58 questions, and there are three tests. The number "
               "of questions in the real exam, and the time allowed for it, vary; please confirm them on our web "
               "site and with the vendor of the certification before you book your exam.\n"
               "\n"
               "2. Passing Score:\n"
               "The passing score given here is indicative only. The passing score of the real exam is set by the "
               "vendor of the certification and may change.\n"
               "\n"
               "3. When to take simulation tests:\n"
               "The simulation tests gauge how well prepared you are. They are not meant to be memorised. Study "
               "the subject by other means first (books, courses and hands-on practice), then take the tests to "
               "find the areas that need more work.\n"
               "\n"
               "4. Scope of exam questions:\n"
               "The questions follow the stated objectives of the exam.\n"
               "\n"
               "5. While taking the exam:\n"
               "Answer all questions. THERE ARE NO NEGATIVE MARKS FOR INCORRECT ANSWERS. Read each question "
               "carefully and choose the best answer, or the best answers where the question asks for more than "
               "one.\n"
               "\n"
               "6. Feedback welcome:\n"
               "Your feedback helps us improve Brevantis. Please write to %1.\n")
        .arg(supportAddress());
}

QString readMeText()
{
    // Five placeholders are filled in one call of the multi-argument arg: %1 the installation
    // page, %2 the ordering page, %3 the sales address, %4 the support address (in both section 4
    // and section 7) and %5 the licence page. Because the fill is done in one pass, a % sign
    // inside an address is not read as another placeholder. A new placeholder must be numbered %6
    // and given a sixth argument, or it is shown literally.
    return QStringLiteral(
               "Welcome to Brevantis, the practice exams for ZENQ 2000.\n"
               "\n"
               "Contents\n"
               "1. Introduction\n"
               "2. Installation\n"
               "3. Ordering Information\n"
               "4. Technical Support\n"
               "5. Distribution License\n"
               "6. Legal\n"
               "7. Feedback\n"
               "\n"
               "1. Introduction\n"
               "Brevantis lets you practise for your certification exam under conditions close to the real ones: "
               "timed exams, a score report and a review of every question with its explanation. The practice "
               "exams complement your other study; they do not replace it.\n"
               "\n"
               "2.Installation\n"
               "2.1 How to Install:\n"
               "How to install Brevantis is described on our web site, %1.\n"
               "2.2 How to Uninstall\n"
               "Open the system's add or remove programs panel, select Brevantis and remove it. If Brevantis was "
               "installed by a user with administrative rights, it must be removed by such a user as well.\n"
               "\n"
               "3. Ordering Information\n"
               "The full version of Brevantis can be ordered through our ordering page, %2, or by writing to %3.\n"
               "\n"
               "4. Technical Support\n"
               "Technical support is given by e-mail to %4. Many questions are already answered in the frequently "
               "asked questions on our web site.\n"
               "\n"
               "5. Distribution License\n"
               "You may pass on copies of the demo edition of Brevantis, provided that you pass on all of its files "
               "unchanged and charge nothing for it. The full version may not be passed on.\n"
               "\n"
               "6. Legal\n"
               "Brevantis is provided as is, without warranties of any kind, express or implied, including the "
               "warranties of merchantability and fitness for a particular purpose. The publisher is not liable "
               "for any damage arising from its use. The licence agreement is on our web site at %5.\n"
               "\n"
               "7. Feedback\n"
               "Please send your comments and suggestions by e-mail to %4.\n"
               "\n"
               "________________________________________________________________________\n"
               "\n"
               "Brevantis is a trademark of its publisher.\n"
               "ZENQ 2000 is a trademark of its owner, who neither sponsors nor endorses this product.\n"
               "All other names are trademarks of their respective owners.\n")
        .arg(page("/help/help.htm"), page("/order.htm"), salesAddress(), supportAddress(), page("/help/eula.htm"));
}

QString orderingText()
{
    // %1 is the ordering page. Point 3 speaks of a link below that this text does not hold, so it
    // only reads true where the screen showing it lists such a link.
    return QStringLiteral(
               "Ordering:\n"
               "\n"
               "1. On-line: order with your credit card through our secure server.\n"
               "\n"
               "2. By phone or fax: the numbers and hours are given on our ordering page, %1.\n"
               "\n"
               "3. By cheque or money order: pay through the Brevantis agent in the USA, by the link below.\n")
        .arg(page("/order.htm"));
}
