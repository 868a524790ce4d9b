#pragma once
// jtClient: one label-print request from the command line to the label
// server, and the one result line that ends every run.
//
//   Run              ReadCommandLine, then help, the version, a preview or
//                    the request; the red result line "0" + message on
//                    failure (Submit prints the green one)
//   ReadCommandLine  the one pass over the arguments into the options value
//   PrepareRequest   server address and label content from the arguments
//                    or from standard input; ComposeRequest; verbose lines
//   Submit           one GET of url data on url base; the server's first body
//                    character decides: "1" accepted, anything else refused
//
// Ctrl-C during the exchange ends the run at once as a failure: status 1
// and the red line "0interrupt, client going down".
//
// Failures leave their message in the message area and return false;
// nothing is printed where a failure happens.

#include "client_options.h"

#include <cstdint>

class dwBufferDynamic;

// "null", "epl", "zpl", "ascii", "page"; null for numbers above 4.
const char* formatName(uint32_t number);

class jtClient {
  public:
    jtClient();
    ~jtClient();
    jtClient(const jtClient&) = delete;
    jtClient& operator=(const jtClient&) = delete;

    // The whole run; true when the server accepted the request, the preview
    // was written, or help or the version was shown.
    [[nodiscard]] bool Run();
    // The arguments into the options value, in one pass that stops at the
    // first refused option, and at --help or --version (which win over all
    // the rest). "need arguments", with the usage text wanted, when there
    // are none.
    [[nodiscard]] bool ReadCommandLine();
    // ReadCommandLine, then PrepareRequest: false also when the command line
    // asks for help, the version or a preview, with nothing composed.
    [[nodiscard]] bool Prepare();
    // The request of the options read: the first operand is the address, the
    // others label lines, else standard input; ComposeRequest and the
    // verbose request lines.
    [[nodiscard]] bool PrepareRequest();
    // Builds url base and url data from the fields and the label data (a
    // NUL-terminated text). On failure both are released and left null.
    [[nodiscard]] bool ComposeRequest(const char* labelData);
    // Sends the request and judges the answer; prints the green line on success.
    [[nodiscard]] bool Submit();

    // --preview=FILE: every operand a label line, drawn as an SVG picture
    // instead of sent (client_preview.cpp); true when the picture was written.
    [[nodiscard]] bool RunPreview();
    // "--": every later argument is the address or a label line.
    static bool EndsOptions(const char* argument);

    // The banner, once per run.
    void ShowBanner();
    // The banner (when still pending), then the 24 usage lines.
    void ShowUsage();
    // The usage, then the long options and where the manual is.
    void ShowHelp();
    // "// " + text as one line of at most 79 characters; "//" for an empty text.
    static void PrintCommentLine(const char* text);

    const char* Message() const { return message; }
    const ClientOptions& Options() const { return options; }
    // Null until ComposeRequest succeeded.
    const char* UrlBase() const { return urlBase; }
    const char* UrlData() const { return urlData; }

  private:
    // The address in URL form ("http://" or "https://", any letter case,
    // host and port, an optional "/") taken apart: the address keeps host
    // and port, https:// sets secure. False with the message for http://
    // with -s, or a user part, path or query, in the URL form and in the
    // bare one alike ("10.0.0.5:8080/zpl" would send the path as a label
    // line). Other addresses stay as given.
    [[nodiscard]] bool TakeUrlForm();
    // The first operand into the server address, checked, then TakeUrlForm.
    [[nodiscard]] bool TakeAddress();
    // One option argument (its first character is "-"), at place index of
    // the command line: false for an unknown one, with "unknown option
    // <argument>" in the message area, and for a value refused by its check.
    [[nodiscard]] bool ApplyOption(char* argument, int32_t index);
    // An argument that starts with "--" and is neither help nor the
    // version: one of the options with a value, or unknown.
    [[nodiscard]] bool ApplyLongOption(char* argument, int32_t index);
    // The values of the long options, each false with its message when
    // value (the text after "=") cannot mean what it asks for.
    [[nodiscard]] bool TakePreviewFile(const char* value, int32_t index);
    [[nodiscard]] bool TakeDotsPerMm(const char* value, int32_t index);
    [[nodiscard]] bool TakeTimeout(const char* value, int32_t index);
    // "tagwcl <version>" and the TLS library's version, on standard output.
    static void ShowVersion();
    // The settings of dw.env this run uses: with verbose, comment lines that
    // name the file and each setting in effect; on standard error, a
    // DW_TCP_TIMEOUT or DW_TCP_LOG value that cannot mean what it says, and
    // a DW_TCP_TIMEOUT of the environment that no dw.env lets in.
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

    // Where the label text comes from, for a request and a preview alike:
    // labelLines on the command line, or standard input. False with "no text
    // to print" for neither, and with "can not use text arguments with
    // stdin" for both; a closed standard input counts as none.
    [[nodiscard]] bool ChooseStandardInput(int32_t labelLines, bool* fromInput);
    // Operand number operand (from 0) fetched into argument, a bounded text
    // of argumentCapacity, and checked as label line lineNumber.
    [[nodiscard]] bool FetchLabelLine(int32_t operand, int32_t lineNumber, char* argument);
    // "/" and the escaped line into the label data; a blank line goes as "%20".
    [[nodiscard]] bool AddLabelLine(char* argument, dwBufferDynamic& labelData);
    // All of standard input, in a block the caller releases; null with the
    // message, "no text to print" for an empty input.
    [[nodiscard]] char* ReadLabelInput(int32_t* length);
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
    ClientOptions options;                         // what the command line asks for
    char serverAddress[serverAddressCapacity + 1]; // the first operand of a request
    char* urlBase;                                 // owned heap text; null until composed
    char* urlData;                                 // owned heap text; null until composed
};
