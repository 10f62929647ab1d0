// The page's one toast: a line of text and at most one action.
export const $ = (id) => document.getElementById(id);

let timer = 0;
export function toast(message, actionLabel, action) {
  const el = $('toast'), btn = el.querySelector('button');
  el.querySelector('.msg').textContent = message;
  btn.hidden = !actionLabel;
  btn.textContent = actionLabel || '';
  btn.onclick = () => { hideToast(); if (action) action(); };
  el.classList.add('show');
  clearTimeout(timer);
  timer = setTimeout(hideToast, actionLabel ? 6000 : 2600);
}
export function hideToast() { $('toast').classList.remove('show'); }
