#pragma once
// jtClient: one label-print request from the command line to the label
// server, and the one result line that ends every run.
//
//   Run       Prepare, then Submit; usage text when asked; the red result
//             line "0" + message on failure (Submit prints the green one)
//   Prepare   options, server address and label content from the arguments
//             or from standard input; ComposeRequest; verbose request lines
//   Submit    one GET of url data on url base; the server's first body
//             character decides: "1" accepted, anything else refused
//
// Ctrl-C during the exchange ends the run at once as a failure: status 1
// and the red line "0interrupt, client going down".
//
// Failures leave their message in the message area and return false;
// nothing is printed where a failure happens.

#include <cstdint>

class dwBufferDynamic;

// Numbers of the label formats, indexes of the format-name table.
enum LabelFormat : uint32_t {
    formatNull = 0,
    formatEpl = 1,
    formatZpl = 2,
    formatAscii = 3,
    formatPage = 4, // a page-printer job; the printer name is sent instead
};

// What a command line may ask for instead of a request.
enum InfoRequest : uint32_t {
    infoNone = 0,
    infoHelp = 1,    // --help, -h, -?: banner and usage text
    infoVersion = 2, // --version: the program's and the TLS library's versions
};

// "null", "epl", "zpl", "ascii", "page"; null for numbers above 4.
const char* formatName(uint32_t number);

// Capacities of the client's bounded texts, in characters.
inline constexpr int32_t clientMessageCapacity = 127;
inline constexpr int32_t serverAddressCapacity = 127;
inline constexpr int32_t printerNameCapacity = 63;
inline constexpr int32_t argumentCapacity = 255;
// Only arguments 1 to 63 are looked at; a command line with more is refused.
inline constexpr int32_t lastArgumentLooked = 63;
// Where the printer name starts in "-print=name": the eighth character.
inline constexpr int32_t printerNameStart = 7;

class jtClient {
  public:
    jtClient();
    ~jtClient();
    jtClient(const jtClient&) = delete;
    jtClient& operator=(const jtClient&) = delete;

    // The whole request; true when the server accepted it.
    [[nodiscard]] bool Run();
    // Scans the arguments, gathers the label data and composes the request.
    // False also when the command line asks for help or the version
    // (InfoWanted), with nothing composed and the message area blank.
    [[nodiscard]] bool Prepare();
    // Builds url base and url data from the fields and the label data (a
    // NUL-terminated text). On failure both are released and left null.
    [[nodiscard]] bool ComposeRequest(const char* labelData);
    // Sends the request and judges the answer; prints the green line on success.
    [[nodiscard]] bool Submit();

    // --preview=FILE: the label drawn as an SVG picture instead of sent
    // (client_preview.cpp); true when the picture was written.
    [[nodiscard]] bool RunPreview();
    // "--": every later argument is the address or a label line.
    static bool EndsOptions(const char* argument);

    // The banner, once per run.
    void ShowBanner();
    // The banner (when still pending), then the 24 usage lines.
    void ShowUsage();
    // "// " + text as one line of at most 79 characters; "//" for an empty text.
    static void PrintCommentLine(const char* text);

    const char* Message() const { return message; }
    InfoRequest InfoWanted() const { return static_cast<InfoRequest>(infoWanted); }
    // Null until ComposeRequest succeeded.
    const char* UrlBase() const { return urlBase; }
    const char* UrlData() const { return urlData; }

  private:
    // The address in URL form ("http://" or "https://", any letter case,
    // host and port, an optional "/") taken apart: the address keeps host
    // and port, https:// sets secure. False with the message for http://
    // with -s, or a user part, path or query. Other addresses stay as given.
    [[nodiscard]] bool TakeUrlForm();
    // One option argument (its first character is "-"), argument index of
    // the command line: false for an unknown one, with "unknown option
    // <argument>" in the message area, and for a printer name refused by
    // CheckPrinterName. --help, -h, -? and --version set infoWanted.
    [[nodiscard]] bool ApplyOption(char* argument, int32_t index);
    // "tagwcl <version>" and the TLS library's version, on standard output.
    static void ShowVersion();
    // The settings of dw.env this run uses: with verbose, comment lines that
    // name the file and each setting in effect; on standard error, a
    // DW_TCP_TIMEOUT or DW_TCP_LOG value that cannot mean what it says.
    void ReviewSettings() const;

    // Refusals before anything is sent, each false with its message: more
    // arguments than are looked at; an address, printer name or label line
    // longer than its text or with characters lost on the way in; a 0xEE or
    // 0xEF byte in a label line, a printer name or label text on standard
    // input (the server reads those bytes' codes as "/" and "\"). index is
    // the argument's place on the command line; argument its fetched text.
    [[nodiscard]] bool CheckArgumentCount();
    [[nodiscard]] bool CheckAddress(int32_t index);
    [[nodiscard]] bool CheckPrinterName(int32_t index, const char* argument);
    [[nodiscard]] bool CheckLabelLine(int32_t index, int32_t lineNumber, const char* argument);
    [[nodiscard]] bool CheckStandardInput(const char* input, int32_t length);

    // "/" and the escaped line into the label data; a blank line goes as "%20".
    [[nodiscard]] bool AddLabelLine(char* argument, dwBufferDynamic& labelData);
    // All of standard input, escaped or as a base64 job, after "/".
    [[nodiscard]] bool AddStandardInput(dwBufferDynamic& labelData);
    // The page-printer job: "/base64:" and the URL-safe base64 of the bytes.
    // Takes the job (a block of readStandardInput) and releases it, wiped, as
    // soon as it is encoded, before its text is copied into the label data.
    [[nodiscard]] bool AddPrintJob(char* job, int32_t length, dwBufferDynamic& labelData);
    // GET of url data on url base. True when the answer starts with "1": it
    // is then copied into accepted (a bounded text of the widest console
    // line); otherwise false with the message.
    [[nodiscard]] bool Exchange(char* accepted);
    // The three request lines of verbose mode; work is a text of argumentCapacity.
    void ShowRequestLines(char* work) const;
    // The red result line: "0" + message, the message's own leading "0" kept once.
    void ShowFailure() const;
    // The same for any reason: also the run's result when an interrupt ends it.
    static void ShowFailureLine(const char* reason);
    void ReleaseUrls();
    // The preview run's own option: "--preview=FILE", "--dpmm=N" or
    // "--check"; false when argument is none of them. A bad value fails the
    // run (*valid false).
    bool ApplyPreviewOption(const char* argument, int32_t index, bool* valid);
    // The label text drawn; the picture written and its report on standard error.
    [[nodiscard]] bool DrawPreview(dwBufferDynamic& labelText);
    // --check: the findings on standard output, one line each, the picture
    // written when --preview= asks for it too. lineArguments[n] is the
    // command-line index of label line n + 1, or null when the text came
    // from standard input. *clean is true when there was nothing to say.
    [[nodiscard]] bool CheckLabelText(dwBufferDynamic& labelText, const int32_t* lineArguments,
                                      bool* clean);

    char message[clientMessageCapacity + 1];       // the failure that ends the run
    uint32_t bannerPending;                        // 1 until the banner is shown
    uint32_t usageWanted;                          // 1: usage text before the result line
    uint32_t secure;                               // 1: https instead of http
    uint32_t verbose;                              // 1: banner, request lines, transfer trace
    uint32_t infoWanted;                           // an InfoRequest: help or version
    char serverAddress[serverAddressCapacity + 1]; // first argument that is not an option
    char* urlBase;                                 // owned heap text; null until composed
    char* urlData;                                 // owned heap text; null until composed
    uint32_t formatNumber;                         // a LabelFormat; ascii by default
    char printerName[printerNameCapacity + 1];     // from -print=; blank otherwise
    char previewFile[argumentCapacity + 1];        // from --preview=; blank otherwise
    int32_t dotsPerMm;                             // from --dpmm=; 8 by default
    uint32_t checkWanted;                          // 1: --check, findings instead of a report
};

// True when one of the arguments looked at asks for a preview ("--preview=")
// or a check ("--check").
bool previewAsked();
