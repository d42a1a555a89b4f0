// The product this build is: the journal member of the family.

export const PRODUCT = {
  kind: "journal",
  label: "Journal",
  promise: "A little space for your day.",
  description: "Private reflections, memories and moments worth keeping.",
} as const;
