// The select picker: the options whose folded label holds the typed text, "Create ‘<text>’" when
// the request can create and no option equals the text, and "Clear" when clearing is allowed and
// a value is set.
import { useState } from "preact/hooks";
import { foldText } from "./foldText";
import { ListPicker, type PickerRow } from "./ListPicker";
import type { SelectPickerRequest } from "./overlayTypes";

export function SelectPicker({ request, close }: { request: SelectPickerRequest; close: () => void }) {
  const [text, setText] = useState("");
  const labelOf = (value: string) => request.labels?.[value] ?? value;
  const folded = foldText(text);
  const choose = (value: string | null) => {
    close();
    request.onpick(value);
  };
  const rows: PickerRow[] = request.options
    .filter((value) => foldText(labelOf(value)).includes(folded))
    .map((value) => ({ key: `option:${value}`, label: labelOf(value), checked: value === request.value, run: () => choose(value) }));
  const typed = text.trim();
  const oncreate = request.oncreate;
  if (oncreate && typed !== "" && !request.options.some((value) => foldText(labelOf(value)) === folded)) {
    rows.push({
      key: "create",
      label: `Create ‘${typed}’`,
      run: () => {
        close();
        oncreate(typed);
      },
    });
  }
  if (request.allowClear && request.value) rows.push({ key: "clear", label: "Clear", run: () => choose(null) });
  return <ListPicker label={request.label} text={text} setText={setText} rows={rows} empty="No match." close={close} />;
}
