import QtQuick
import QtTest
import Velmo

// The support request and the legal documents as the root presents them:
// the draft goes to the desktop's mail program encoded, a refused draft
// keeps the sheet open and names the address, and each document shows its
// header and sections.
Item {
    id: container

    width: 1200
    height: 900

    Component {
        id: modalsComponent
        RootModals {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "SupportAndLegalSheets"
        when: windowShown

        property var host

        function init() {
            fixture.reset()
            fixture.setOpenerAccepts(true)
            host = createTemporaryObject(modalsComponent, container)
            verify(host)
        }
        function openSupport(category) {
            Store.pendingSupportRequest = category
            const sheet = findChild(host, "supportSheet")
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_aBlankSummaryCannotBeSent() {
            const sheet = openSupport(SupportRequest.Feedback)
            const compose = findChild(sheet.contentItem, "composeEmail")
            verify(!compose.enabled)
            findChild(sheet.contentItem, "supportSummary").text = " \n "
            verify(!compose.enabled)
            findChild(sheet.contentItem, "supportSummary").text = "x"
            verify(compose.enabled)
        }

        function test_theDraftGoesToTheMailProgramEncodedAndTheSheetCloses() {
            const sheet = openSupport(SupportRequest.Problem)
            findChild(sheet.contentItem, "supportSummary").text = "a&b=c #\u00E9"
            mouseClick(findChild(sheet.contentItem, "composeEmail"))
            tryCompare(sheet, "visible", false)
            compare(Store.pendingSupportRequest, null)
            const requests = fixture.openerRequests()
            const url = requests[requests.length - 1]
            verify(url.startsWith("url:mailto:support@velmo.app?subject=%5BVelmo%5D%20Problem:%20a%26b%3Dc%20%23%C3%A9&body="), url)
            verify(url.indexOf("+") < 0, url)
        }

        function test_aRefusedDraftKeepsTheSheetAndNamesTheAddress() {
            fixture.setOpenerAccepts(false)
            const sheet = openSupport(SupportRequest.Problem)
            findChild(sheet.contentItem, "supportSummary").text = "Sync fails"
            findChild(sheet.contentItem, "supportDetails").text = "Since Tuesday"
            mouseClick(findChild(sheet.contentItem, "composeEmail"))
            const error = findChild(sheet.contentItem, "composeError")
            tryCompare(error, "visible", true)
            compare(findChild(error, "composeErrorText").text,
                    "Velmo could not open the default mail app. Email support@velmo.app directly.")
            verify(sheet.visible)
            compare(findChild(sheet.contentItem, "supportSummary").text, "Sync fails")
            compare(findChild(sheet.contentItem, "supportDetails").text, "Since Tuesday")
            compare(Store.pendingSupportRequest, SupportRequest.Problem)
            verify(findChild(sheet.contentItem, "composeEmail").enabled, "and it can be tried again")
        }

        function test_eachDocumentShowsItsTitleAndDoneCloses_data() {
            return [
                { tag: "privacy", document: LegalDocument.Privacy, title: "Privacy Policy" },
                { tag: "support", document: LegalDocument.Support, title: "Support Guide" },
                { tag: "security", document: LegalDocument.Security, title: "Security & Trust" },
            ]
        }
        function test_eachDocumentShowsItsTitleAndDoneCloses(data) {
            Store.presentedLegalDocument = data.document
            const sheet = findChild(host, "legalSheet")
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "sheetTitle").text, data.title)
            mouseClick(findChild(sheet.contentItem, "closeSheet"))
            tryCompare(sheet, "visible", false)
            compare(Store.presentedLegalDocument, null)
        }
    }
}
